/*
 * Reads and validates shape word arrays. Per-code helpers give each face code's record length, its
 * count of vertex numbers, whether it reads a texture page and which word holds that page's
 * offset. shape_check walks a shape with these helpers in the order the renderer walks it, and
 * check_shape_or_exit wraps the check and ends the program with the problem text. All of them
 * share one fixed table of record lengths.
 */
#include "engine/shapes.h"

#include <array>
#include <cinttypes>
#include <cstdio>

#include "engine/textures.h"
#include "platform/fatal.h"

namespace zv {
namespace {

// Words per face code; 0 ends the faces.
constexpr std::array<int8_t, kMaxFaceCode + 1> kFaceLength = {
    0, 3, 3, 0, 0, 0, 0, 9, 9, 0, 0, 4, 4, 6, 0, 5, 5, 11, 11, 11, 5, 11, 11, 11,
};

// Formats into a 200-byte buffer; snprintf cuts longer messages short.
std::string format(const char* fmt, auto... args) {
    char text[200];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

}  // namespace

// Codes outside 0 … kMaxFaceCode give 0, the same as the end codes.
int32_t face_length(int32_t code) {
    return code >= 0 && code <= kMaxFaceCode ? kFaceLength[static_cast<size_t>(code)] : 0;
}

// Codes 1, 2, 7 and 8 name one vertex, 11-13 name two, and every other code, end and unknown codes
// included, reads as three; shape_check and for_each_triangle check the length first.
int32_t face_vertex_count(int32_t code) {
    if (code == 1 || code == 2 || code == 7 || code == 8) {
        return 1;
    }
    return code >= 11 && code <= 13 ? 2 : 3;
}

bool face_is_textured(int32_t code) { return code == 7 || code == 8 || (code >= 17 && code <= 23 && code != 20); }

// Codes 7 and 8 are 9-word records with the offset in word 6; the other textured codes are 11-word
// records with it in word 10.
int32_t face_texture_word(int32_t code) { return code == 7 || code == 8 ? 6 : 10; }

bool shape_check(const int32_t* words, size_t word_count, size_t offset, int64_t texture_bytes,
                 std::string* problem) {
    auto fail = [problem](std::string text) {
        if (problem != nullptr) {
            *problem = std::move(text);
        }
        return false;
    };
    // Checks offset <= word_count before subtracting, so the subtraction cannot wrap; there must
    // be room for both count words.
    if (words == nullptr || offset > word_count || word_count - offset < 2) {
        return fail(format("shape at word %zu starts past the end of the %zu words", offset, word_count));
    }
    const int64_t nv = words[offset];
    const int64_t nf = words[offset + 1];
    if (nv < 0 || nf < 0) {
        return fail(format("shape at word %zu has %" PRId64 " vertices and %" PRId64 " faces", offset, nv, nf));
    }
    size_t at = offset + 2;
    // Multiplies in 64-bit unsigned so that a huge vertex count cannot wrap; e.g. nv = 4 at offset
    // 0 needs 2 + 12 words.
    if (static_cast<uint64_t>(nv) * 3 > word_count - at) {
        return fail(format("shape at word %zu: its %" PRId64 " vertices run past the end", offset, nv));
    }
    at += static_cast<size_t>(nv) * 3;
    // Faces after an end code are never checked, matching for_each_triangle.
    for (int64_t face = 0; face < nf; ++face) {
        if (at >= word_count) {
            return fail(format("shape at word %zu: face %" PRId64 " starts past the end", offset, face));
        }
        const int32_t code = face_code(words[at]);
        // face_code is the low byte, so codes 24 … 255 are rejected, while 0, 3-6, 9, 10 and 14
        // have length 0 and end the walk.
        if (code > kMaxFaceCode) {
            return fail(format("shape at word %zu: face %" PRId64 " has the unknown code %d", offset, face, code));
        }
        const int32_t length = face_length(code);
        if (length == 0) {
            break;  // end code
        }
        if (static_cast<size_t>(length) > word_count - at) {
            return fail(format("shape at word %zu: face %" PRId64 " (code %d) runs past the end", offset, face, code));
        }
        // Vertex numbers sit in words 1 … count after the code word.
        for (int32_t i = 1; i <= face_vertex_count(code); ++i) {
            const int32_t v = words[at + static_cast<size_t>(i)];
            if (v < 0 || v >= nv) {
                return fail(format("shape at word %zu: face %" PRId64 " (code %d) names vertex %d of %" PRId64, offset,
                                   face, code, v, nv));
            }
        }
        // A negative texture_bytes skips the page check; otherwise a whole page of
        // kTexturePageBytes must fit inside the set, and the sum is taken in 64 bits.
        if (face_is_textured(code) && texture_bytes >= 0) {
            const int64_t page = words[at + static_cast<size_t>(face_texture_word(code))];
            if (page < 0 || page + kTexturePageBytes > texture_bytes) {
                return fail(format("shape at word %zu: face %" PRId64 " (code %d) has texture offset %" PRId64
                                   " outside its %" PRId64 "-byte texture set",
                                   offset, face, code, page, texture_bytes));
            }
        }
        at += static_cast<size_t>(length);
    }
    return true;
}

void check_shape_or_exit(const char* file, const int32_t* words, size_t word_count, size_t offset,
                         int64_t texture_bytes) {
    std::string problem;
    if (!shape_check(words, word_count, offset, texture_bytes, &problem)) {
        fatal_exit(1, "Bad shape in %s: %s\n", file, problem.c_str());
    }
}

}  // namespace zv
