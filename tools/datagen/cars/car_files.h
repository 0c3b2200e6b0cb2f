#pragma once

// The builder's own reading of car shape files (placements, meshes, texture pages), used by the
// validators and the tests.

#include <filesystem>
#include <string>
#include <vector>

#include "datagen/generators.h"

namespace zv::datagen {

struct CarShapeInfo {
    int32_t kind;
    int32_t offset;  // word offset in the mesh file
    int32_t x, y, z;
    int32_t vertex_count;
    int32_t face_count;
    int32_t counted_words;  // 2 + 3 x vertices + 11 x faces
};

struct CarFiles {
    std::string plc_path, msh_path, tex_path;
    std::vector<int32_t> placements;
    std::vector<int32_t> mesh;
    Bytes texels;
    std::vector<CarShapeInfo> shapes;  // one per placement, in file order
    std::string problem;               // set when the files cannot be read as a whole
    std::vector<std::string> shape_problems;
    // The last placement of a kind (the one the car set-up keeps), or null.
    const CarShapeInfo* find(int32_t kind) const;
};

// Reads the three files (legacy paths) below root and checks every placement's shape: offsets in
// range, vertex numbers valid, every face an 11-word textured triangle inside the texture file.
CarFiles read_car_files(const std::filesystem::path& root, const char* plc, const char* msh, const char* tex);
void check_car_files(const CarFiles& files, int32_t texture_pages, Problems& problems);
// Car textures are drawn in every palette: texels are 0 or shared colours (0x80-0xFF), except the
// mast picture, which holds shade levels.
void check_car_texels(const CarFiles& files, Problems& problems);

// Shade levels whose effect is the same in every palette: all but the fog levels, whose colour
// is the level's horizon.
bool shade_level_shared(int level);

}  // namespace zv::datagen
