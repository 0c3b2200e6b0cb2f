#pragma once

#include <cstdint>

namespace zv {

// The 2D drawing layer: sprites drawn into an 8-bit destination through a 64 KB blend table,
// byte [source * 256 + destination] being the colour written.

struct SpriteHandle {
    int32_t image_id = 0;
    int32_t hotspot_x = 0;  // 1/256 pixel
    int32_t hotspot_y = 0;
};

struct SpriteDesc {
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t hotspot_x = 0;  // 1/256 pixel
    int32_t hotspot_y = 0;
};

struct SpriteTransform {
    float scale = 1.0f;
    float angle = 0.0f;  // the game always passes 0
};

constexpr int32_t kSpriteHandleCount = 2000;
constexpr int32_t kBlendTableBytes = 256 * 256;
constexpr int32_t kSineTableSize = 4096;

// Resets the destination, clip rectangle and blend table, empties the image registry and fills
// the sine table.
void engine2d_init();
void sprite_pool_init();
SpriteHandle* sprite_create(const SpriteDesc* desc, SpriteHandle* handle);
int32_t sprite_free_count();

int draw_set_destination(uint8_t* buffer, int32_t pitch, int32_t width, int32_t height, int32_t bits);
int draw_set_clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void draw_sprite(const SpriteHandle* handle, int32_t x, int32_t y, const SpriteTransform* transform);

// The table every sprite pixel goes through; it must be 64 KB-aligned. The opaque table (the
// source always wins) is current until a caller chooses another.
const uint8_t* opaque_blend_table();
const uint8_t* blend_table();
void set_blend_table(const uint8_t* table);
// A zeroed 64 KB block at a 64 KB-aligned address, for tables loaded from files; free with
// free_blend_table.
uint8_t* alloc_blend_table();
void free_blend_table(uint8_t* table);

int32_t sine_table_entry(int32_t index);

}  // namespace zv
