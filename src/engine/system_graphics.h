#pragma once

#include <cstdint>

namespace zv {

struct SpriteHandle;

// The system pictures ("n_Sysgfx.pic", "n_Sysg_2.pic") and palette ("SYS.COL") loaded at start.
enum class SystemLoad { kOk, kMissingSysgfx, kMissingSysg2, kMissingPalette };

SystemLoad system_graphics_load();
// Pixels of a loaded system picture (after its header), or nullptr.
const uint8_t* system_picture_pixels(int32_t picture_id);
const uint8_t* system_palette();

// Cuts the five system sprites out of "n_Sysgfx.pic"; frees them again.
void system_sprites_cut();
void system_sprites_free();
SpriteHandle* system_sprite(int32_t index);

}  // namespace zv
