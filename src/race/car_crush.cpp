/*
 * Builds the squashed body mesh a crushed car wears. flatten_car_mesh measures a shape's length in
 * words and copies it with scaled vertices. car_body_mesh returns either the model's mesh or that
 * copy, written into the car's own buffer. wear_car_mesh hands the chosen mesh to the object
 * system and keeps the object's other settings.
 */
#include "race/car_crush.h"

#include <algorithm>

#include "engine/objects.h"
#include "engine/shapes.h"
#include "race/race_world.h"

namespace zv {

size_t flatten_car_mesh(const int32_t* shape, int32_t* out, size_t room) {
    const auto vertices = static_cast<size_t>(shape_vertex_count(shape));
    // Length in words: two header words, three per vertex, then each face's own length. For
    // example, 8 vertices and 6 faces of length 5 give 2 + 24 + 30 = 56.
    size_t words = 2 + 3 * vertices;
    const int32_t* face = shape_faces(shape);
    for (int32_t f = 0; f < shape_face_count(shape); ++f) {
        const int32_t length = face_length(face_code(face[0]));
        // A face whose code has length zero ends the walk, so faces after it are neither counted
        // nor copied.
        if (length == 0) {
            break;
        }
        words += static_cast<size_t>(length);
        face += length;
    }
    if (words > room) {
        return 0;
    }
    // The header and faces are copied unchanged; only the vertex words are rescaled after this.
    std::copy(shape, shape + words, out);
    constexpr double kScale[3] = {1.2, 0.2, 1.6};
    for (size_t v = 0; v < 3 * vertices; ++v) {
        // v % 3 picks x, y or z, so a vertex at (100, 50, -30) becomes (120, 10, -48).
        out[2 + v] = static_cast<int32_t>(shape[2 + v] * kScale[v % 3]);
    }
    return words;
}

int32_t* car_body_mesh(RaceWorld& world, int32_t car, bool flattened) {
    if (car < 0 || car >= world.cars.count) {
        return nullptr;
    }
    const int32_t model = world.drivers.records[static_cast<size_t>(car)].car_model;
    if (model < 0 || model >= kCarModelCount) {
        return nullptr;
    }
    int32_t* body = world.cars.models[static_cast<size_t>(model)].body;
    if (body == nullptr || !flattened) {
        return body;
    }
    auto& own = world.cars.flat[static_cast<size_t>(car)];
    // The copy goes into a per-car buffer, so the model's mesh is left untouched.
    return flatten_car_mesh(body, own.data(), own.size()) > 0 ? own.data() : nullptr;
}

bool wear_car_mesh(RaceWorld& world, int32_t car, ObjectHandle& body, bool flattened) {
    int32_t* shape = car_body_mesh(world, car, flattened);
    if (shape == nullptr || body.object == nullptr) {
        return false;
    }
    const WorldObject& o = *body.object;
    return object_set_shape(&body, shape, o.texture_set, o.priority, o.user, -1, o.view_group) == 0;
}

}  // namespace zv
