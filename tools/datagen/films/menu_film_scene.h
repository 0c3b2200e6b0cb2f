#pragma once

// The 3D scene the menu film flies through: triangles and sprites in world space (height grows
// upward) and a closed camera path. Made from the CANADA track's placements and shapes when the
// data set holds them, otherwise from a small ring road of our own.
#include <cstdint>
#include <vector>

#include "datagen/data_tree.h"

namespace zv::datagen::film {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// How a face is drawn in the film.
enum class Paint {
    Flat,       // colour
    Textured,   // texels copied
    SeeThrough, // texels through the identity table (colour 0 shows what is behind)
    ShadeTex,   // texels are shade levels applied through the level's shade table
    Shadow,     // `colour` is a shade level applied through the level's shade table
    Line,       // an edge between corners 0 and 1 (kept in the film, never drawn)
    Marker,     // two points and three values (kept, never drawn)
};

// Layers: terrain, road, things lying on them, then everything standing.
inline constexpr int kLayerTerrain = 0;
inline constexpr int kLayerRoad = 1;
inline constexpr int kLayerDecal = 2;
inline constexpr int kLayerStanding = 3;

struct Face {
    Paint paint = Paint::Flat;
    Vec3 p[3];
    int32_t u[3] = {0, 0, 0};  // 1/256 texel
    int32_t v[3] = {0, 0, 0};
    int32_t page = 0;          // texture page of the level's texture file
    uint8_t colour = 0;
    int layer = 0;             // drawn in layer order, far to near within a layer
};

// A billboard standing on its anchor point.
struct Sprite {
    Vec3 at;
    int32_t left = 0, top = 0, width = 0, height = 0;  // texels on its page
    int32_t anchor_x = 0, anchor_y = 0;                 // texels from the rectangle's corner
    int32_t page = 0;
    double texel_size = 1.0;                            // world units per texel
};

// Focal length of the film's camera in pixels (320 x 200 frame).
inline constexpr double kFocal = 170.0;

struct Scene {
    std::vector<Face> faces;
    std::vector<Sprite> sprites;
    std::vector<Vec3> path;  // road centre points in driving order; the path closes on itself
    std::vector<Vec3> road;  // every road piece's placement, both routes of every fork
    bool from_track = false;
    // Faces are seen from the front only, as in the race; the ring road shows every face.
    bool one_sided = false;
    // The camera: its height over the path, how far ahead along the path it looks (at half its
    // height) and how far it sees.
    double eye_height = 55;
    double look_ahead = 420;
    double far = 9000;
};

// The CANADA track from the tree's LEVELS/CANADA/CANADA.PLC and .MSH when both are there and
// usable, otherwise the ring road with trees, bushes and their shadows along it.
Scene make_scene(const DataTree& tree);

// The stand-in level texture: the tile plan of level_tiles.h painted in simple patterns.
Bytes stand_in_level_texture();

// Reads placed shapes (.PLC and .MSH word arrays) into faces and sprites, and the placements of
// the road pieces on route 0 into a path in driving order; false when the files are malformed or
// hold no road.
bool read_track(const Bytes& plc, const Bytes& msh, Scene& scene);

}  // namespace zv::datagen::film
