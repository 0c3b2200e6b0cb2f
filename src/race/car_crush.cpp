#include "race/car_crush.h"

#include <algorithm>

#include "engine/shapes.h"

namespace zv {

size_t flatten_car_mesh(const int32_t* shape, int32_t* out, size_t room) {
    const auto vertices = static_cast<size_t>(shape_vertex_count(shape));
    size_t words = 2 + 3 * vertices;
    const int32_t* face = shape_faces(shape);
    for (int32_t f = 0; f < shape_face_count(shape); ++f) {
        const int32_t length = face_length(face_code(face[0]));
        if (length == 0) {
            break;
        }
        words += static_cast<size_t>(length);
        face += length;
    }
    if (words > room) {
        return 0;
    }
    std::copy(shape, shape + words, out);
    constexpr double kScale[3] = {1.2, 0.2, 1.6};
    for (size_t v = 0; v < 3 * vertices; ++v) {
        out[2 + v] = static_cast<int32_t>(shape[2 + v] * kScale[v % 3]);
    }
    return words;
}

}  // namespace zv
