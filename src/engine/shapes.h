#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zv {

// A shape lives in place in its loaded word array: vertex count, face count, the vertices as
// x, y, z triples (y grows downward), then the face records. A face record starts with its code
// word: the face code in the low byte, the face's material (the surface the race reads) in the
// high 16 bits.

inline constexpr int32_t kMaxFaceCode = 23;
// Faces of this material are never drawn with perspective correction.
inline constexpr int32_t kMaterialNoPerspective = 0x4D;

inline int32_t shape_vertex_count(const int32_t* shape) { return shape[0]; }
inline int32_t shape_face_count(const int32_t* shape) { return shape[1]; }
inline const int32_t* shape_vertices(const int32_t* shape) { return shape + 2; }
inline int32_t* shape_faces(int32_t* shape) { return shape + 2 + 3 * shape[0]; }
inline const int32_t* shape_faces(const int32_t* shape) { return shape + 2 + 3 * shape[0]; }

inline int32_t face_code(int32_t code_word) { return code_word & 0xFF; }
inline int32_t face_material(int32_t code_word) { return static_cast<int32_t>(static_cast<uint32_t>(code_word) >> 16); }

// Words of a face record; 0 for the codes that end a shape's faces (and for unknown codes).
int32_t face_length(int32_t code);
// Vertex numbers after the code word: 1, 2 or 3.
int32_t face_vertex_count(int32_t code);
// Codes 7, 8, 17-19 and 21-23 read a texture page.
bool face_is_textured(int32_t code);
// Word of the texture offset in a textured face record.
int32_t face_texture_word(int32_t code);

// Calls visit(face record) for every triangle of the shape, walking the faces as the renderer
// does: up to the face count or the first end code. A visit answering true ends the walk.
template <typename Visit>
void for_each_triangle(const int32_t* shape, Visit visit) {
    const int32_t* face = shape_faces(shape);
    for (int32_t f = 0; f < shape_face_count(shape); ++f) {
        const int32_t code = face_code(face[0]);
        const int32_t length = face_length(code);
        if (length == 0) {
            return;
        }
        if (face_vertex_count(code) == 3 && visit(face)) {
            return;
        }
        face += length;
    }
}

// Checks the shape starting at word `offset` of a word array of `word_count` words: counts not
// negative, vertices and every face record inside the array, known face codes, vertex numbers
// below the vertex count and, when texture_bytes is not negative, each textured face's page
// inside a texture set of that many bytes. The faces are read as the renderer reads them: up to
// the face count or the first end code. On failure `problem` says what is wrong.
bool shape_check(const int32_t* words, size_t word_count, size_t offset, int64_t texture_bytes,
                 std::string* problem);
// The same, ending the program (status 1) with a log line naming the file and the problem.
void check_shape_or_exit(const char* file, const int32_t* words, size_t word_count, size_t offset,
                         int64_t texture_bytes);

}  // namespace zv
