#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// Draw commands: records that start with their type, fields in a fixed order. The renderer makes
// them from faces; other producers (the menu film) may build lists of their own with the same
// layouts. Screen x, y are in 1/256 pixel, z in the renderer's depth units, u, v in 1/256 texel;
// table references are 64 KB blend, shade or colour tables. A "spare" field is never read.

struct DrawCommand {
    int32_t type;
};

// Type 0: the view rectangle filled with colour_level[colour][(level >> 8) & 255].
struct CmdClear {
    DrawCommand head;
    int32_t colour;
    int32_t level;
};

// Type 1: not drawn.
struct CmdPoint {
    DrawCommand head;
    int32_t x, y, spare, colour, zero;
};

// Type 2: one pixel replaced by shade[level][pixel].
struct CmdDot {
    DrawCommand head;
    int32_t x, y, level;
    const uint8_t* shade;
};

// Type 7: a billboard, a textured quad through `table` (null: texels copied).
struct BillboardSprite {
    int32_t half_width, half_height;  // 1/256 texel
    int32_t left, top, right, bottom;  // texture rectangle, 1/256 texel
    const uint8_t* texture;            // the 256 x 256 page
    const uint8_t* table;
};
struct BillboardMatrix {
    int32_t x_per_u, y_per_u, x_per_v, y_per_v;  // 16.16: 65536 maps a texel to a pixel
};
struct CmdBillboard {
    DrawCommand head;
    int32_t spare;
    const BillboardSprite* sprite;
    const BillboardMatrix* matrix;
    int32_t x, y;
    BillboardSprite sprite_data;  // what `sprite` points to for faces
    BillboardMatrix matrix_data;  // what `matrix` points to for faces
};

// Types 11 and 12: not drawn.
struct CmdLine {
    DrawCommand head;
    int32_t xa, ya, spare_a, xb, yb, spare_b, colour, zero0, zero1;
};

// Type 13: not drawn.
struct CmdPair {
    DrawCommand head;
    int32_t xa, ya, spare_a, xb, yb, spare_b;
    int32_t values[3];
};

// Type 15: a flat triangle in colour_level[colour][level]; type 16: not drawn.
struct CmdFlat {
    DrawCommand head;
    int32_t xa, ya, spare_a, xb, yb, spare_b, xc, yc, spare_c, colour, level;
};

// Type 17: an affine textured triangle, texels copied.
struct CmdAffine {
    DrawCommand head;
    int32_t xa, ya, xb, yb, xc, yc, spare;
    const int32_t* uv;  // ua, va, ub, vb, uc, vc
    const uint8_t* texture;
};
// Type 18: the same, each pixel becoming table[texel * 256 + pixel].
struct CmdAffineTable {
    CmdAffine affine;
    const uint8_t* table;
};

// Type 19: a shadow triangle, each pixel becoming shade[level][pixel].
struct CmdShadow {
    DrawCommand head;
    int32_t xa, ya, xb, yb, xc, yc, level;
    const uint8_t* shade;
};

// Type 20: a perspective-correct textured triangle, texels copied.
struct CmdPerspective {
    DrawCommand head;
    int32_t spare;
    const uint8_t* texture;
    int32_t xa, ya, za, xb, yb, zb, xc, yc, zc;
    int32_t ua, va, ub, vb, uc, vc;
};
// Type 21: the same through a table.
struct CmdPerspectiveTable {
    CmdPerspective perspective;
    const uint8_t* table;
};

// Command memory is counted in eight-byte words.
template <typename T>
constexpr size_t command_words() {
    return (sizeof(T) + 7) / 8;
}

static_assert(offsetof(CmdBillboard, sprite_data) == 32 && sizeof(CmdBillboard) == 88);
static_assert(offsetof(CmdAffine, uv) == 32 && sizeof(CmdAffineTable) == 56);
static_assert(offsetof(CmdPerspective, xa) == 16 && sizeof(CmdPerspectiveTable) == 88);
static_assert(offsetof(CmdShadow, shade) == 32);

}  // namespace zv
