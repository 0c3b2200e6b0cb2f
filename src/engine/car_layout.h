#pragma once

// Layout of the car files and of the effect textures: which placement kind is which part of which
// car, how big a wheel shape may be, and where the effect sprites lie in their texture pages.
// The data-set builder makes its files to these tables and the race and the menus read them
// with the same ones.

#include <array>
#include <cstdint>

#include "game_facts.h"

namespace zv {

// ---- Race cars (CARS\CARS.PLC, CARS\CARS.MSH, CARS\CARS.TEX) --------------------------------

inline constexpr const char* kCarPlacementFile = "CARS\\CARS.PLC";
inline constexpr const char* kCarMeshFile = "CARS\\CARS.MSH";
inline constexpr const char* kCarTextureFile = "CARS\\CARS.TEX";

// Car model m is the placement of kind 10 m (its body) and 10 m + 1 ... 10 m + 4 (wheels 0-3).
// Wheels 0 and 1 are the front wheels (positive x), 2 and 3 the rear ones; wheels 0 and 3 are on
// the car's left (negative z), 1 and 2 on its right. Pivots are the wheel placements' x and z
// minus the body placement's.
inline constexpr int32_t kCarWheelCount = 4;
inline constexpr int32_t kCarKindStride = 10;
constexpr int32_t car_body_kind(int32_t model) { return kCarKindStride * model; }
constexpr int32_t car_wheel_kind(int32_t model, int32_t wheel) { return kCarKindStride * model + 1 + wheel; }

// Shape sizes counted as the car set-up counts them: 2 + 3 x vertices + 11 x faces words.
inline constexpr int32_t kWheelShapeWordLimit = 520;   // each car's wheel copies
inline constexpr int32_t kCarBodyShapeWordLimit = 2000;  // the ghost car's and a crushed car's body copies
constexpr int32_t counted_shape_words(int32_t vertices, int32_t faces) { return 2 + 3 * vertices + 11 * faces; }

// Car meshes: x forward, z to the right, y downward. Every face is an 11-word textured triangle
// (the ghost car rewrites faces as 11-word records). Bodies end at y = 0 (their lowest point);
// a car's position is 5 units above the ground, so wheel shapes reach down to y = +5.
inline constexpr int32_t kCarRideHeight = 5;

// Texture pages of CARS.TEX (set 1 of a race): page 0 holds what the cars share (tyres, hubs,
// the mast picture), page 1 + m the livery of car model m.
inline constexpr int32_t kCarSharedPage = 0;
constexpr int32_t car_livery_page(int32_t model) { return 1 + model; }
inline constexpr int32_t kCarTexturePages = 1 + kCarModelCount;
inline constexpr int32_t kCarTexturePageBytes = 256 * 256;

// A texture area in whole texels: left, top, right, bottom (face records and picture tables hold
// these values x 256).
struct TexRect {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

// Picture on top of car model 7's mast (sprite face, shade levels, page 0 of the car set), and
// the snowflake of the weather at the same place of page 0 of DIVSPR.TEX.
inline constexpr TexRect kMastPicture = {0, 0x75, 0x1F, 0x94};
inline constexpr TexRect kSnowflake = {0, 0x75, 0x1F, 0x94};
// Rain streak rows (0x77 and 0x7B of the rain's line faces), beside the snowflake in DIVSPR.TEX.
inline constexpr TexRect kRainStreak = {0x20, 0x77, 0x27, 0x7B};

// ---- Effect textures (GENERAL\*.TEX) ------------------------------------------------------------

// In loading order; a race gives them texture sets 2-7.
enum EffectTexture : uint8_t {
    kFxLight,
    kFxSmoke,
    kFxDarkSmoke,
    kFxBoom,
    kFxExhaust,
    kFxMisc,
    kEffectTextureCount
};
inline constexpr std::array<const char*, kEffectTextureCount> kEffectTextureNames = {
    "LIGHT", "SMOKE", "DARKSMOK", "BOOM", "EXSMOKE", "DIVSPR",
};
inline constexpr int32_t kEffectTextureFirstSet = 2;
inline constexpr int32_t kEffectTexturePages = 1;  // one 256 x 256 page each

// What a sprite's texels hold. Shade sprites hold shade levels and are drawn with face code 7
// (the shade table turns what is behind into smoke, fire, glow or shadow); colour sprites hold
// palette colours of the shared ramps (0 lets the background through) and are drawn with face
// code 8 (through the translucent table, so the glass colours shine through).
enum class SpriteInk : uint8_t { Shade, Colour };

// An animation strip: `count` cells of cell_w x cell_h texels, `columns` to a row, from (x, y).
struct SpriteStrip {
    EffectTexture file;
    int16_t x;
    int16_t y;
    int16_t cell_w;
    int16_t cell_h;
    int16_t count;
    int16_t columns;
    SpriteInk ink;
};

enum EffectSprite : uint8_t {
    kSpriteSmoke,        // grey puff, dense to thin (tyre smoke, crush smoke, last-car smoke)
    kSpriteDarkSmoke,    // black puff, dense to thin (burning wrecks, the darker last-car puff)
    kSpriteExplosion,    // fire ball growing into smoke
    kSpriteExhaust,      // small grey puff, dense to thin (model 8's exhaust)
    kSpriteDust,         // pale dust cloud, dense to thin (dust and landing clouds)
    kSpriteBoostFlame,   // flame tongue, pointing up the strip's cells (boost)
    kSpriteGlow,         // round white glow (lamps, flares)
    kSpritePoliceRed,    // red beacon, four steps of its flash
    kSpritePoliceBlue,   // blue beacon, four steps of its flash
    kSpriteLensFlare,    // flare disc, ring, hexagon and star (colour, translucent)
    kSpriteSpark,        // spark, bright to dim
    kSpriteDebris,       // tumbling dark part, four turns of it twice
    kSpriteSplash,       // water splash, rising and falling
    kSpriteLightning,    // four bolt shapes
    kEffectSpriteCount
};

inline constexpr std::array<SpriteStrip, kEffectSpriteCount> kEffectSprites = {{
    {kFxSmoke, 0, 0, 64, 64, 16, 4, SpriteInk::Shade},
    {kFxDarkSmoke, 0, 0, 64, 64, 16, 4, SpriteInk::Shade},
    {kFxBoom, 0, 0, 64, 64, 16, 4, SpriteInk::Shade},
    {kFxExhaust, 0, 0, 32, 32, 16, 8, SpriteInk::Shade},
    {kFxExhaust, 0, 64, 64, 64, 8, 4, SpriteInk::Shade},
    {kFxLight, 0, 0, 32, 64, 8, 8, SpriteInk::Shade},
    {kFxLight, 0, 64, 64, 64, 1, 1, SpriteInk::Shade},
    {kFxLight, 64, 64, 32, 32, 4, 4, SpriteInk::Colour},
    {kFxLight, 64, 96, 32, 32, 4, 4, SpriteInk::Colour},
    {kFxLight, 0, 128, 64, 64, 4, 4, SpriteInk::Colour},
    {kFxMisc, 0, 0, 16, 16, 8, 8, SpriteInk::Shade},
    {kFxMisc, 0, 16, 16, 16, 8, 8, SpriteInk::Shade},
    {kFxMisc, 0, 32, 32, 32, 8, 8, SpriteInk::Shade},
    {kFxMisc, 64, 128, 32, 128, 4, 4, SpriteInk::Shade},
}};

// Texture area of frame `frame` (0 ... count - 1) of a strip: the cell without its last column and
// row, which stay see-through so that neighbours never bleed in.
constexpr TexRect sprite_frame(const SpriteStrip& s, int32_t frame) {
    const int32_t left = s.x + (frame % s.columns) * s.cell_w;
    const int32_t top = s.y + (frame / s.columns) * s.cell_h;
    return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(left + s.cell_w - 1),
            static_cast<int16_t>(top + s.cell_h - 1)};
}

// ---- Menu cars (quorvath\data\menucar.*) -------------------------------------------------------

inline constexpr const char* kMenuCarPlacementFile = "quorvath\\data\\menucar.plc";
inline constexpr const char* kMenuCarMeshFile = "quorvath\\data\\menucar.msh";
inline constexpr const char* kMenuCarTextureFile = "quorvath\\data\\menucar.tex";

// Placement m is car model m (kind m) at (0, 0, 0): one shape with body and wheels, its origin
// on the ground under the car's middle (x forward, y downward), ready to turn about its vertical
// axis. menucar.tex has the page layout of CARS.TEX.
constexpr int32_t menu_car_kind(int32_t model) { return model; }

}  // namespace zv
