#pragma once

// Layout of the picture files: what the game cuts out of them and where. The data-set builder
// draws its pictures to these tables and the game reads them with the same ones, so this header
// is the only place either side may take a picture width or a sprite rectangle from.

#include <array>
#include <cstdint>

namespace zv {

// ---- Picture files -------------------------------------------------------------------------

// Bytes before the first pixel row of every picture file; the game skips them unread.
inline constexpr int32_t kPictureHeaderSize = 846;

// Every picture of the data set. Paths are legacy paths ('\' separated, any letter case when
// read); pixels are width x height palette indices, rows packed without gaps.
enum PictureId : uint8_t {
    kPicSystem,          // corners of the screen, title picture, credits logos
    kPicSystem2,         // loading-screen bar strips
    kPicCarPlates,       // one name plate per car id, stacked
    kPicTrackTiles,      // one thumbnail per track, stacked
    kPicLogo,            // small title logo (loaded with the menu pictures, never drawn)
    kPicCarSelect,       // the car-choice banner
    kPicFlags,           // six flags, stacked (loaded with the menu pictures, never drawn)
    kPicPanelSmall,      // overlay set 0
    kPicPanelNormal,     // overlay set 1, and the start lights of every set
    kPicPanelHigh,       // overlay set 2
    kPicPanelHighGears,  // overlay set 2 gear frames
    kPicSignsSmall,
    kPicSignsNormal,
    kPicSignsHigh,
    kPicTrophies,        // trophies, pursue bar pictures, drop-out digits, restart icons
    kPictureCount
};

struct PictureFile {
    const char* path;
    int32_t width;
    int32_t height;
};

inline constexpr int32_t kCarPlateWidth = 186;
inline constexpr int32_t kCarPlateHeight = 61;
inline constexpr int32_t kCarPlateCount = 11;  // one per car id 0..10

inline constexpr int32_t kTrackTileWidth = 115;
inline constexpr int32_t kTrackTileHeight = 99;
inline constexpr int32_t kTrackTileCount = 7;

inline constexpr int32_t kCarSelectWidth = 255;
inline constexpr int32_t kCarSelectHeight = 74;

inline constexpr int32_t kLogoWidth = 173;
inline constexpr int32_t kLogoHeight = 57;

inline constexpr int32_t kFlagWidth = 106;
inline constexpr int32_t kFlagHeight = 61;
inline constexpr int32_t kFlagCount = 6;

inline constexpr std::array<PictureFile, kPictureCount> kPictureFiles = {{
    {"n_Sysgfx.pic", 256, 222},
    {"n_Sysg_2.pic", 256, 50},
    {"quorvath\\data\\bilar.pic", kCarPlateWidth, kCarPlateHeight * kCarPlateCount},
    {"quorvath\\data\\trk_spr.pic", kTrackTileWidth, kTrackTileHeight * kTrackTileCount},
    {"quorvath\\data\\kdr_logo.pic", kLogoWidth, kLogoHeight},
    {"quorvath\\data\\car_sel.pic", kCarSelectWidth, kCarSelectHeight},
    {"quorvath\\data\\flaggor.pic", kFlagWidth, kFlagHeight * kFlagCount},
    {"s_pangfx.pic", 123, 79},
    {"n_pangfx.pic", 227, 271},
    {"h_pan1.pic", 256, 215},
    {"h_pan2.pic", 256, 264},
    {"s_signs.pic", 56, 56},
    {"n_signs.pic", 112, 112},
    {"h_signs.pic", 256, 224},
    {"pokal.pic", 256, 256},
}};

// Bytes of pixels the menus read from offset kPictureHeaderSize of each of their pictures.
inline constexpr int32_t picture_pixel_bytes(PictureId id) {
    return kPictureFiles[id].width * kPictureFiles[id].height;
}

// A cut rectangle: pixels start at kPictureHeaderSize + y * width + x of the picture file.
// An entry of width 0 is not used.
struct PicRect {
    PictureId picture;
    int16_t x;
    int16_t y;
    int16_t w;
    int16_t h;
};

// ---- System pictures -----------------------------------------------------------------------

// The five sprites cut out at start-up. The corners mask the screen's corners on the loading
// screen and in a full-size race view; the title picture tops most menu screens.
enum SystemSprite : uint8_t {
    kSysCornerTopLeft,
    kSysCornerTopRight,
    kSysCornerBottomLeft,
    kSysCornerBottomRight,
    kSysTitle,
    kSystemSpriteCount
};

inline constexpr int32_t kCornerSize = 16;

inline constexpr std::array<PicRect, kSystemSpriteCount> kSystemSprites = {{
    {kPicSystem, 216, 0, kCornerSize, kCornerSize},
    {kPicSystem, 232, 0, kCornerSize, kCornerSize},
    {kPicSystem, 216, 16, kCornerSize, kCornerSize},
    {kPicSystem, 232, 16, kCornerSize, kCornerSize},
    {kPicSystem, 0, 0, 215, 58},
}};

// The two logo pictures of the credits pages.
inline constexpr std::array<PicRect, 2> kCreditsLogos = {{
    {kPicSystem, 0, 58, 253, 58},
    {kPicSystem, 0, 116, 126, 106},
}};

// The loading screen's panel image (320 wide) takes its lit bar rows and its dim bar rows from
// these strips; the pattern repeats every kLoadingStripPeriod columns, so column x of the panel
// image is column x % 256 of a strip.
inline constexpr PicRect kLoadingBarLit = {kPicSystem2, 0, 0, 256, 25};
inline constexpr PicRect kLoadingBarDim = {kPicSystem2, 0, 25, 256, 25};
inline constexpr int32_t kLoadingStripPeriod = 32;

// Each level's loading picture ("LEVELS\<dir>\<dir>.PIC") fills the 320 x 200 frame; every
// progress step copies this strip of it back before the bar is drawn over it again.
inline constexpr int32_t kLoadingPictureWidth = 320;
inline constexpr int32_t kLoadingPictureHeight = 200;
struct PixelRect {
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
};
inline constexpr PixelRect kLoadingBarBackdrop = {104, 0, 191, 27};  // columns 104-294, rows 0-26

// ---- Menu pictures -------------------------------------------------------------------------

// Tile of each track (track index of the race loader: MOOSEJAW FALLS, GOLD RUSH, SNAKE ISLAND,
// LOST RUINS, YODEL PEAKS, CAPE THOR, TOKYO BULLET) in the stored order of the tiles.
inline constexpr std::array<uint8_t, kTrackTileCount> kTrackTileOfTrack = {1, 2, 3, 6, 4, 0, 5};

inline constexpr PicRect car_plate_rect(int32_t car_id) {
    return {kPicCarPlates, 0, static_cast<int16_t>(car_id * kCarPlateHeight), kCarPlateWidth,
            kCarPlateHeight};
}

inline constexpr PicRect track_tile_rect(int32_t tile) {
    return {kPicTrackTiles, 0, static_cast<int16_t>(tile * kTrackTileHeight), kTrackTileWidth,
            kTrackTileHeight};
}

// ---- In-race overlay -----------------------------------------------------------------------

// Overlay sets: 0 small, 1 normal, 2 high.
inline constexpr int32_t kOverlaySetCount = 3;
inline constexpr int32_t kOverlayRectCount = 36;
inline constexpr int32_t kGearFrameCount = 9;
inline constexpr int32_t kStartLightCount = 4;  // lights 1, 2, 3 and go, stacked downwards
inline constexpr int32_t kSignGridSize = 4;     // 4 x 4 sign cells; the last is the wrong-way sign

// Entries of an overlay set's rectangle table.
enum OverlayRect : uint8_t {
    kOvTimesPanel = 0,
    kOvLapPanel = 1,
    kOvPositionPanel = 2,
    kOvRevDial = 3,
    kOvGearFrame0 = 4,  // .. 12
    kOvDialCap = 26,
    kOvBoostGauge = 27,
    kOvBoostLampA = 28,
    kOvBoostLampB = 29,
    kOvStartLights = 33,  // the first light; the others follow below it
    kOvSignCell = 34,     // the top-left cell of the sign grid
};

namespace data_layout_detail {

inline constexpr std::array<PicRect, kOverlayRectCount> overlay_set(
    PicRect times, PicRect laps, PicRect position, PicRect dial,
    std::array<PicRect, kGearFrameCount> gears, PicRect cap, PicRect gauge, PicRect lamp_a,
    PicRect lamp_b, PicRect sign) {
    std::array<PicRect, kOverlayRectCount> t{};
    for (PicRect& r : t) {
        r = {times.picture, 0, 0, 0, 0};
    }
    t[kOvTimesPanel] = times;
    t[kOvLapPanel] = laps;
    t[kOvPositionPanel] = position;
    t[kOvRevDial] = dial;
    for (int32_t i = 0; i < kGearFrameCount; ++i) {
        t[kOvGearFrame0 + i] = gears[i];
    }
    t[kOvDialCap] = cap;
    t[kOvBoostGauge] = gauge;
    t[kOvBoostLampA] = lamp_a;
    t[kOvBoostLampB] = lamp_b;
    t[kOvStartLights] = {kPicPanelNormal, 123, 139, 104, 33};
    t[kOvSignCell] = sign;
    return t;
}

inline constexpr std::array<PicRect, kGearFrameCount> gear_row(PictureId pic, int16_t x,
                                                               int16_t y, int16_t w, int16_t h,
                                                               int32_t per_row) {
    std::array<PicRect, kGearFrameCount> g{};
    for (int32_t i = 0; i < kGearFrameCount; ++i) {
        g[i] = {pic, static_cast<int16_t>(x + (i % per_row) * w),
                static_cast<int16_t>(y + (i / per_row) * h), w, h};
    }
    return g;
}

}  // namespace data_layout_detail

inline constexpr std::array<std::array<PicRect, kOverlayRectCount>, kOverlaySetCount>
    kOverlayRects = {
        data_layout_detail::overlay_set(
            {kPicPanelSmall, 0, 0, 55, 8}, {kPicPanelSmall, 0, 8, 55, 8},
            {kPicPanelSmall, 56, 0, 22, 24}, {kPicPanelSmall, 0, 24, 41, 33},
            data_layout_detail::gear_row(kPicPanelSmall, 0, 57, 13, 22, 9),
            {kPicPanelSmall, 41, 24, 7, 7}, {kPicPanelSmall, 79, 0, 12, 28},
            {kPicPanelSmall, 92, 0, 12, 8}, {kPicPanelSmall, 104, 0, 12, 8},
            {kPicSignsSmall, 0, 0, 14, 14}),
        data_layout_detail::overlay_set(
            {kPicPanelNormal, 0, 0, 83, 12}, {kPicPanelNormal, 0, 12, 83, 12},
            {kPicPanelNormal, 83, 0, 40, 48}, {kPicPanelNormal, 0, 36, 78, 64},
            data_layout_detail::gear_row(kPicPanelNormal, 0, 100, 28, 44, 4),
            {kPicPanelNormal, 78, 48, 13, 13}, {kPicPanelNormal, 123, 0, 23, 55},
            {kPicPanelNormal, 146, 0, 23, 20}, {kPicPanelNormal, 169, 0, 23, 20},
            {kPicSignsNormal, 0, 0, 28, 28}),
        data_layout_detail::overlay_set(
            {kPicPanelHigh, 0, 0, 161, 24}, {kPicPanelHigh, 0, 24, 161, 24},
            {kPicPanelHigh, 161, 0, 80, 96}, {kPicPanelHigh, 0, 48, 156, 136},
            data_layout_detail::gear_row(kPicPanelHighGears, 0, 0, 56, 88, 4),
            {kPicPanelHigh, 202, 184, 31, 31}, {kPicPanelHigh, 156, 96, 46, 110},
            {kPicPanelHigh, 202, 96, 46, 44}, {kPicPanelHigh, 202, 140, 46, 44},
            {kPicSignsHigh, 0, 0, 56, 56}),
};

// Where the overlay pictures go in a view (28 values per set): x offsets from the view's left or
// right edge, y offsets from its top or bottom. The dial, cap, needle centre and boost bar are
// placed relative to one another by these values, so the pictures are drawn to them.
enum OverlayLayout : uint8_t {
    kLayLapPanelY = 0,
    kLayPositionX = 1,
    kLayPositionY = 2,
    kLayGearX = 3,
    kLayGearY = 4,
    kLayDialX = 5,
    kLayDialY = 6,
    kLayCapX = 7,
    kLayCapY = 8,
    kLayNeedleX = 9,
    kLayNeedleY = 10,
    kLayNeedleHalfWidth = 11,
    kLayNeedleLength = 12,
    kLayGaugeX = 13,
    kLayGaugeY = 14,
    kLayLampX = 15,
    kLayLampY = 16,
    kLayBarLeft = 17,
    kLayBarBase = 18,
    kLayBarRight = 19,
    kLayStartLightWidth = 24,
    kLayStartLightsY = 25,
    kLaySignY = 27,
    kOverlayLayoutCount = 28
};

inline constexpr std::array<std::array<int16_t, kOverlayLayoutCount>, kOverlaySetCount>
    kOverlayLayout = {{
        {24, 4, -27, -13, -37, -41, -32, -27, -19, -24, -16, 1, 12, -12, -70, -12, -78, -10, -44,
         -6, 14, -101, 14, -50, 96, 30, -197, 1},
        {33, 8, -55, -28, -73, -88, -69, -62, -43, -56, -37, 3, 26, -23, -130, -23, -150, -19,
         -79, -7, 14, -101, 14, -50, 96, 30, -176, 1},
        {66, 12, -110, -56, -146, -176, -138, -125, -87, -110, -72, 6, 52, -46, -260, -46, -304,
         -38, -156, -10, 28, -202, 28, -50, 96, 60, -352, 2},
}};

// Text positions: y of the four time lines from the top, position text x/y, speed text x/y.
inline constexpr std::array<std::array<int16_t, 8>, kOverlaySetCount> kOverlayText = {{
    {15, 32, 42, 52, 4, -20, -18, -11},
    {20, 46, 59, 72, 8, -40, -44, -29},
    {40, 98, 124, 150, 16, -80, -88, -56},
}};

// The boost bar rises by boost charge / divisor pixels (charge 0..100).
inline constexpr std::array<double, kOverlaySetCount> kBoostDivisor = {4.2, 2.1, 1.0};

// Colours the overlay draws itself with.
inline constexpr uint8_t kNeedleColour = 0xC4;
inline constexpr uint8_t kBoostBarColour = 0xD7;

// ---- Trophy sheet --------------------------------------------------------------------------

inline constexpr int32_t kPursueMarkerCount = 11;  // one per car model
inline constexpr int32_t kDropDigitCount = 10;     // drop-out countdown 0..9

enum TrophySheetRect : uint8_t {
    kTrophyGold,
    kTrophySilver,
    kTrophyBronze,
    kPursueBarSmall,  // bar background in 320x200 (bar height 120)
    kPursueBarTall,   // bar background otherwise (bar height 300)
    kLeaderMark,
    kRestartIcon,     // pause menu, one per restart left
    kRetryIcon,       // championship failure page, one per restart left
    kPursueMarker0,   // .. + car model
    kDropDigit0 = kPursueMarker0 + kPursueMarkerCount,  // .. + digit
    kTrophySheetRectCount = kDropDigit0 + kDropDigitCount
};

inline constexpr int32_t kTrophyWidth = 64;
inline constexpr int32_t kTrophyHeight = 88;
inline constexpr int32_t kPursueMarkerWidth = 16;
inline constexpr int32_t kPursueMarkerHeight = 9;
inline constexpr int32_t kDropDigitWidth = 13;
inline constexpr int32_t kDropDigitHeight = 19;

namespace data_layout_detail {

inline constexpr std::array<PicRect, kTrophySheetRectCount> trophy_sheet() {
    std::array<PicRect, kTrophySheetRectCount> t{};
    t[kTrophyGold] = {kPicTrophies, 0, 0, kTrophyWidth, kTrophyHeight};
    t[kTrophySilver] = {kPicTrophies, kTrophyWidth, 0, kTrophyWidth, kTrophyHeight};
    t[kTrophyBronze] = {kPicTrophies, 2 * kTrophyWidth, 0, kTrophyWidth, kTrophyHeight};
    t[kPursueBarSmall] = {kPicTrophies, 192, 0, 10, 126};
    t[kPursueBarTall] = {kPicTrophies, 204, 0, 10, 256};
    t[kLeaderMark] = {kPicTrophies, 216, 0, 12, 9};
    t[kRestartIcon] = {kPicTrophies, 216, 12, 12, 12};
    t[kRetryIcon] = {kPicTrophies, 230, 12, 12, 12};
    for (int32_t i = 0; i < kPursueMarkerCount; ++i) {
        t[kPursueMarker0 + i] = {kPicTrophies, static_cast<int16_t>(i * kPursueMarkerWidth),
                                 kTrophyHeight, kPursueMarkerWidth, kPursueMarkerHeight};
    }
    for (int32_t i = 0; i < kDropDigitCount; ++i) {
        t[kDropDigit0 + i] = {kPicTrophies, static_cast<int16_t>(i * kDropDigitWidth),
                              kTrophyHeight + kPursueMarkerHeight, kDropDigitWidth,
                              kDropDigitHeight};
    }
    return t;
}

}  // namespace data_layout_detail

inline constexpr std::array<PicRect, kTrophySheetRectCount> kTrophySheet =
    data_layout_detail::trophy_sheet();

}  // namespace zv
