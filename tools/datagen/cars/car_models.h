#pragma once

// The eleven car models: low-polygon bodies lofted through cross-sections, wheels as short
// prisms, and the texture pages they are painted with. Race cars and the menu's turning cars are
// made from the same models.

#include <array>
#include <cstdint>
#include <vector>

#include "datagen/data_tree.h"
#include "engine/car_layout.h"

namespace zv::datagen {

// A shape in the word format of the mesh files, every face an 11-word textured triangle.
struct MeshShape {
    std::vector<int32_t> vertices;  // x, y, z triples (y downward)
    std::vector<int32_t> faces;     // 11 words per face
    int32_t vertex_count() const { return static_cast<int32_t>(vertices.size() / 3); }
    int32_t face_count() const { return static_cast<int32_t>(faces.size() / 11); }
    std::vector<int32_t> words() const;
    // Appends another shape, its vertices moved by (dx, dy, dz).
    void append(const MeshShape& other, int32_t dx, int32_t dy, int32_t dz);
};

struct CarModel {
    MeshShape body;
    std::array<MeshShape, kCarWheelCount> wheels;  // around their own pivot
    std::array<std::array<int32_t, 2>, kCarWheelCount> pivots;  // x, z of each wheel
};

// `wheel_sides`: sides of the wheels' prisms (10 keeps a race wheel within its word limit).
CarModel make_car_model(int32_t model, int32_t wheel_sides);

// What sort of car a model is, as its name plate in the menus says ("PICKUP TRUCK").
const char* car_model_kind(int32_t model);

// The car texture file: the shared page, then one livery page per model.
Bytes car_texture_pages();

}  // namespace zv::datagen
