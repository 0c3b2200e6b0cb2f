#pragma once

// The menu background film: pre-projected frames of a fly-through, stored as 2D triangle lists
// with texture references. The game plays it and the data-set builder writes it; both take the
// file names and the layout from here.
//
// Film file: chunks of a 4-byte tag, a uint32 data size and the data, until the end tag.
//   "kx00"  one frame's command list; it uses the nearest point list, texture map and sprite
//           chunks before it
//   "kx01"  point list: int16 x, int16 y per point, in 1/16 pixel
//   "kx02"  texture map entries: six uint16 (u, v of three corners, 1/256 texel), int32 page
//   "kx03"  sprite entries: int16 anchor x, y; uint16 width, height, source x, source y (texels),
//           uint16 texture page, uint16 shading-table number
//   "kxxx"  end of the film
// Command list: opcode byte, record count byte, the records; opcode 0xFF ends the list.
// Play order: 12-byte entries of int32 first frame, int32 frame count, int32 reserved.
#include <array>
#include <cstdint>

namespace zv {

inline constexpr const char* kFilmPath = "quorvath\\data\\test.pfm";
inline constexpr const char* kFilmPlayOrderPath = "quorvath\\data\\default.psq";
inline constexpr const char* kFilmShadeTablePath = "levels\\canada\\canada.SHD";
inline constexpr int kFilmTextureFiles = 8;
// In page order: a missing or empty file ends the list.
inline constexpr std::array<const char*, kFilmTextureFiles> kFilmTexturePaths = {
    "quorvath\\data\\TEXTURES\\CANADA.TEX", "quorvath\\data\\TEXTURES\\CARS.TEX",
    "quorvath\\data\\TEXTURES\\DIVSPR.TEX", "quorvath\\data\\TEXTURES\\LIGHT.TEX",
    "quorvath\\data\\TEXTURES\\SMOKE.TEX",  "quorvath\\data\\TEXTURES\\DARKSMOK.TEX",
    "quorvath\\data\\TEXTURES\\BOOM.TEX",   "quorvath\\data\\TEXTURES\\EXSMOKE.TEX",
};

inline constexpr int32_t kFilmWidth = 320;
inline constexpr int32_t kFilmHeight = 200;
inline constexpr int32_t kFilmFramesPerSecond = 17;
// Menu ticks (1/36 s) between two film frames.
inline constexpr double kFilmTicksPerFrame = 2.1176470588235294;

inline constexpr int32_t kFilmTextureFileMax = 1 << 20;
inline constexpr int32_t kFilmPageBytes = 65536;
// Texture map pages outside 0 ... kFilmMaxTexturePage count as page 0.
inline constexpr int32_t kFilmMaxTexturePage = 30;
// The shading-table list: the level's shade table, then the identity table.
inline constexpr int32_t kFilmShadeTableCanada = 0;
inline constexpr int32_t kFilmShadeTableIdentity = 1;
inline constexpr int32_t kFilmShadeTables = 2;
// Point coordinates are in 1/16 pixel; draw records use 1/256 pixel.
inline constexpr int32_t kFilmPointScale = 16;
// Sprite entry sizes and scales are stored in whole units, used × 256.
inline constexpr int32_t kFilmSpriteUnit = 256;

// Decoded records of one frame may take at most this much memory (the generated film needs about
// 90 KB); a frame asking for more is refused, which also keeps the sizes far from 32-bit overflow.
inline constexpr uint32_t kFilmMaxFrameRecordBytes = 16u << 20;

inline constexpr uint32_t kFilmChunkHeader = 8;
inline constexpr uint32_t kFilmPointBytes = 4;
inline constexpr uint32_t kFilmTexMapBytes = 16;
inline constexpr uint32_t kFilmSpriteBytes = 16;
inline constexpr uint32_t kFilmPlayEntryBytes = 12;

inline constexpr std::array<char, 4> kFilmTagFrame = {'k', 'x', '0', '0'};
inline constexpr std::array<char, 4> kFilmTagPoints = {'k', 'x', '0', '1'};
inline constexpr std::array<char, 4> kFilmTagTexMap = {'k', 'x', '0', '2'};
inline constexpr std::array<char, 4> kFilmTagSprites = {'k', 'x', '0', '3'};
inline constexpr std::array<char, 4> kFilmTagEnd = {'k', 'x', 'x', 'x'};

enum FilmOpcode : uint8_t {
    kFilmOpSprite = 0x07,          // uint16 sprite entry, scale x, scale y, point
    kFilmOpLine = 0x0B,            // uint16 point, point, byte colour (not drawn)
    kFilmOpSkip = 0x0D,            // 7 bytes, skipped
    kFilmOpFlat = 0x0F,            // three uint16 points, byte colour
    kFilmOpTextured = 0x11,        // three uint16 points, uint16 texture map entry
    kFilmOpTexturedShaded = 0x12,  // three points, texture map entry, byte shading table
    kFilmOpFlatShaded = 0x13,      // three points, byte colour (the shade level), byte table
    kFilmOpEnd = 0xFF,
};

// Bytes of one record of an opcode; 0 for an unknown opcode.
constexpr uint32_t film_record_bytes(uint8_t opcode) {
    switch (opcode) {
    case kFilmOpSprite: return 8;
    case kFilmOpLine: return 5;
    case kFilmOpSkip: return 7;
    case kFilmOpFlat: return 7;
    case kFilmOpTextured: return 8;
    case kFilmOpTexturedShaded: return 9;
    case kFilmOpFlatShaded: return 8;
    default: return 0;
    }
}

}  // namespace zv
