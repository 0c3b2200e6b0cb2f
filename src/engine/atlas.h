#pragma once

#include <cstdint>

namespace zv {

// Images up to 256 x 256 are copied into 256 x 256 pages aligned to 64 KB, so a pixel of a page is
// addressed by the 16-bit value y * 256 + x. A page is cut into shelves of whole rows; a shelf
// holds images of exactly its height side by side.
constexpr int32_t kAtlasPageSize = 256;
constexpr int32_t kAtlasPageBytes = kAtlasPageSize * kAtlasPageSize;

// Copies a w x h image into a free slot; answers the slot's first pixel (pitch 256), or nullptr
// when the size is outside 1..256 or memory runs out.
uint8_t* atlas_pack(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height);
// Gives the slot starting at pixel back; empty shelves and pages are freed.
void atlas_release(const uint8_t* pixel);
// Frees every page.
void atlas_reset();

int32_t atlas_page_count();
int32_t atlas_shelf_count();

}  // namespace zv
