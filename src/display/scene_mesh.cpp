/*
 * Walks a shape's packed int32 words, either to hash them or to turn them into SceneVertex lists.
 * The words are the vertex count, the face count, three words per vertex, then variable-length
 * face records. build_scene_mesh reads each face's code from the low byte, sizes the record
 * through kFaceWords and resolves textured faces to a page counted from slot_base. Builder then
 * emits triangles or six-vertex billboard quads into an opaque list or a blended list. The two
 * lists are joined opaque first, and their sizes are returned with them.
 */
#include "display/scene_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zv {
namespace {

// Words of each face record; 0 ends a shape's faces. The engine keeps the same table; the display
// sits below it and cannot ask.
constexpr std::array<int32_t, kSceneFaceCodes> kFaceWords = {0, 3, 3, 0, 0, 0, 0, 9, 9, 0, 0, 4,
                                                             4, 6, 0, 5, 5, 11, 11, 11, 5, 11, 11, 11};

// Codes outside the table answer 0, which both walkers treat as the end of the faces.
int32_t face_words(int32_t code) { return code >= 0 && code < kSceneFaceCodes ? kFaceWords[static_cast<size_t>(code)] : 0; }

// These codes carry a texture offset, which build_scene_mesh reads from word 6 for codes 7 and 8
// and from word 10 for the rest.
bool textured(int32_t code) { return code == 7 || code == 8 || (code >= 17 && code <= 23 && code != 20); }

// One FNV-1a step: xor the word in, then multiply by the 32-bit FNV prime.
uint32_t fnv(uint32_t hash, int32_t word) { return (hash ^ static_cast<uint32_t>(word)) * 0x01000193u; }

// Only the low 16 bits of value are kept, so the kind stays alone in the high half.
uint32_t page_word(uint32_t kind, uint32_t value) { return kind << 16 | (value & 0xFFFFu); }

struct Builder {
    const int32_t* vertices;
    std::vector<SceneVertex> opaque;
    std::vector<SceneVertex> blended;

    // Vertex v sits at words 3v .. 3v+2 of the vertex block that starts after the two counts.
    SceneVertex vertex(int32_t v, float u, float t, uint32_t page, float cx, float cy) const {
        const int32_t* p = vertices + 3 * static_cast<std::ptrdiff_t>(v);
        return SceneVertex{{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])},
                           {u, t},
                           page,
                           {cx, cy}};
    }

    // Word 0 holds the code and words 1..3 the vertex indices; textured faces keep each corner's
    // (u, t) in words 4..9 in 1/256 texel units.
    void triangle(std::vector<SceneVertex>& out, const int32_t* face, uint32_t page, bool with_texels) {
        for (int32_t i = 0; i < 3; ++i) {
            const float u = with_texels ? static_cast<float>(face[4 + 2 * i]) / 256.0f : 0.0f;
            const float t = with_texels ? static_cast<float>(face[5 + 2 * i]) / 256.0f : 0.0f;
            out.push_back(vertex(face[1 + i], u, t, page, 0.0f, 0.0f));
        }
    }

    // Two triangles over one vertex: (left, top), (right, top), (left, bottom) and (right, top),
    // (right, bottom), (left, bottom).
    void quad(int32_t v, const float u[2], const float t[2], float e, float f, uint32_t page) {
        // Each corner takes u by its column and t by its row, and its screen offset is ±e, ±f, so
        // the quad is centred on the vertex.
        const int corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners) {
            blended.push_back(vertex(v, u[c[0]], t[c[1]], page, c[0] != 0 ? e : -e, c[1] != 0 ? f : -f));
        }
    }

    void billboard(const int32_t* face, uint32_t kind, uint32_t page, int32_t size_x, int32_t size_y) {
        const int32_t left = face[2];
        const int32_t top = face[3];
        const int32_t right = face[4];
        const int32_t bottom = face[5];
        // Half sizes use the integer midpoint, so odd spans round down: left 0, right 5 gives 5/2
        // − 0 = 2.
        const double half_w = static_cast<double>((right + left) / 2 - left);
        const double half_h = static_cast<double>((bottom + top) / 2 - top);
        // The half span is scaled by the size factor and divided by 2^24; the shader multiplies
        // kind 5 offsets by w.
        const float e = static_cast<float>(half_w * size_x / 16777216.0);
        const float f = static_cast<float>(half_h * size_y / 16777216.0);
        const float u[2] = {static_cast<float>(left) / 256.0f, static_cast<float>(right) / 256.0f};
        const float t[2] = {static_cast<float>(top) / 256.0f, static_cast<float>(bottom) / 256.0f};
        quad(face[1], u, t, e, f, page_word(kind, page));
    }
};

}  // namespace

uint32_t scene_shape_hash(const int32_t* shape) {
    if (shape == nullptr || shape[0] < 0 || shape[1] < 0) {
        return 0;
    }
    // Starts from the FNV-1a offset basis, hashes the two counts and all vertex words, then each
    // face record until the face count runs out or an unknown code appears.
    uint32_t hash = 0x811C9DC5u;
    const int32_t vertex_words = 3 * shape[0];
    for (int32_t i = 0; i < 2 + vertex_words; ++i) {
        hash = fnv(hash, shape[i]);
    }
    const int32_t* face = shape + 2 + vertex_words;
    for (int32_t f = 0; f < shape[1]; ++f) {
        // Only the low byte picks the record size; the upper bits of word 0 are still hashed.
        const int32_t words = face_words(face[0] & 0xFF);
        if (words == 0) {
            break;
        }
        for (int32_t i = 0; i < words; ++i) {
            hash = fnv(hash, face[i]);
        }
        face += words;
    }
    return hash;
}

SceneMeshBuild build_scene_mesh(const int32_t* shape, const uint8_t* texture_base, const uint8_t* slot_base,
                                int32_t focal_y, const uint8_t* colour_level, FaceCounts& counts) {
    SceneMeshBuild mesh;
    if (shape == nullptr || shape[0] < 0 || shape[1] < 0) {
        return mesh;
    }
    Builder b{shape + 2, {}, {}};
    const int32_t* face = shape + 2 + 3 * shape[0];
    for (int32_t f = 0; f < shape[1]; ++f) {
        const int32_t code = face[0] & 0xFF;
        const int32_t words = face_words(code);
        if (words == 0) {
            break;
        }
        // Counted before any skip, so faces left out for lack of a slot or a page still count.
        ++counts[static_cast<size_t>(code)];
        uint32_t page = 0;
        if (textured(code)) {
            if (slot_base == nullptr) {
                face += words;
                continue;
            }
            // The offset is added to texture_base, and the 64 KiB block holding that address,
            // counted from slot_base, is the page. Example: with slot_base 64 KiB aligned, an
            // address 0x30010 past it is page 3.
            const int32_t offset = face[code == 7 || code == 8 ? 6 : 10];
            const uintptr_t address = reinterpret_cast<uintptr_t>(texture_base) + static_cast<uintptr_t>(static_cast<intptr_t>(offset));
            page = static_cast<uint32_t>((address & ~uintptr_t{0xFFFF}) - reinterpret_cast<uintptr_t>(slot_base)) >> 16;
            // The slot has no layer for pages 256 and up, so such faces are skipped.
            if (page >= 256) {
                face += words;
                continue;
            }
            // Tracks the highest kept page + 1.
            mesh.pages_needed = std::max(mesh.pages_needed, static_cast<int32_t>(page) + 1);
        }
        switch (code) {
        case 2: {
            const float half[2] = {0.0f, 0.0f};
            // A dot is a quad with zero texels; its ±0.5 corners span one frame pixel, and its
            // shade level is the low byte of word 2.
            b.quad(face[1], half, half, 0.5f, 0.5f, page_word(kKindDot, static_cast<uint32_t>(face[2]) & 0xFF));
            break;
        }
        case 7:
            b.billboard(face, kKindShadeTexel, page, face[7], face[8]);
            break;
        case 8: {
            // Unlike code 7, which uses words 7 and 8 directly, these sizes scale the words by
            // focal_y.
            const auto size_x = static_cast<int32_t>(static_cast<float>(focal_y) * static_cast<float>(face[7]) / 253.0f);
            const auto size_y = static_cast<int32_t>(static_cast<double>(focal_y) * face[8] / 207.46);
            b.billboard(face, kKindTranslucent, page, size_x, size_y);
            break;
        }
        case 15:
            if (colour_level != nullptr) {
                // The flat colour comes from row (word 4 & 255), column 0 of the colour-level
                // table, so it is fixed when the mesh is built.
                b.triangle(b.blended, face, page_word(kKindFlat, colour_level[(face[4] & 255) * 256]), false);
            }
            break;
        case 17:
        case 21:
            // Codes 17 and 21 go to the opaque list, where fragment_opaque draws the texel as is.
            b.triangle(b.opaque, face, page_word(kKindTransparent, page), true);
            break;
        case 18:
        case 22:
            b.triangle(b.blended, face, page_word(kKindTransparent, page), true);
            break;
        case 19:
        case 23:
            b.triangle(b.blended, face, page_word(kKindShadeTexel, page), true);
            break;
        case 20:
            b.triangle(b.blended, face, page_word(kKindShade, static_cast<uint32_t>(face[4]) & 0xFF), false);
            break;
        default:
            break;  // points, lines and hidden faces are not drawn
        }
        face += words;
    }
    // Sizes are read before the move, which empties b.opaque.
    mesh.opaque = static_cast<uint32_t>(b.opaque.size());
    mesh.blended = static_cast<uint32_t>(b.blended.size());
    mesh.vertices = std::move(b.opaque);
    mesh.vertices.insert(mesh.vertices.end(), b.blended.begin(), b.blended.end());
    return mesh;
}

}  // namespace zv
