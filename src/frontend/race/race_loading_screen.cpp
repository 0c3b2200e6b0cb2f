/*
 * Draws and updates the race loading screen in buffers the caller owns. loading_screen_show copies
 * the backdrop picture into the frame, adds the corner sprites, draws the lit and dim bar strips
 * with the LOADING word into the panel image, and lays the track name on a glass panel. Each
 * loading_screen_progress call then restores the bar area from the picture, blends lit panel rows
 * left of a split column and dim rows right of it, and shows display page 0. All state sits in one
 * file-scope LoadingScreen, which show fills and close clears, so the buffers must stay valid
 * until close.
 */
#include "frontend/race/race_loading_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "display/display.h"
#include "engine/data_layout.h"
#include "engine/draw2d.h"
#include "engine/font.h"
#include "engine/system_graphics.h"
#include "frontend/menu_fonts.h"
#include "frontend/texts.h"

namespace zv {
namespace {

constexpr int32_t kWidth = kLoadingPictureWidth;
constexpr int32_t kHeight = kLoadingPictureHeight;
// Rows of the panel image holding the lit and the dim bar, and the frame rows the bar covers.
constexpr int32_t kLitRow = 50;
// The panel image holds rows up to kDimRow + kBarRows, 125 rows of kWidth bytes, and panel_image
// must be at least that large.
constexpr int32_t kDimRow = 100;
constexpr int32_t kBarRows = 25;
// The blended bar covers frame rows kBarTop to kBarTop + kBarRows - 1, that is rows 4 to 28.
constexpr int32_t kBarTop = 4;
constexpr int32_t kWordMargin = 10;
constexpr int32_t kNameBaseline = 172;
constexpr int32_t kNamePanelPad = 6;

struct LoadingScreen {
    LoadingScreenInputs in;
    int32_t word_width = 0;
    bool shown = false;
};

LoadingScreen g_screen;

void present_frame() {
    DisplaySurface* page = display_page(0);
    display_blit(g_screen.in.frame, kWidth, 0, 0, kWidth, kHeight, page, 0, 0);
    display_show_page(page);
}

// Each frame byte under a panel pixel p becomes table[p * 256 + b]; colour 0 lets it through.
void blend_row(uint8_t* out, const uint8_t* panel, int32_t count, const uint8_t* table) {
    for (int32_t i = 0; i < count; ++i) {
        if (panel[i] != 0) {
            // The table is indexed by panel colour and then frame colour, so each panel colour
            // picks its own 256-entry row.
            out[i] = table[panel[i] * 256 + out[i]];
        }
    }
}

const char* loading_word(int32_t language) { return block_text(TextBlock::Loading, language, 0); }

// The panel image: the bar strip in both looks across the backdrop columns, with the LOADING word
// written into each, so the bar lights the word up as it fills.
void draw_panel_image(const LoadingScreenInputs& in, int32_t word_x) {
    // Rows outside the two strips stay 0 and so let the frame through unchanged.
    std::memset(in.panel_image, 0, static_cast<size_t>(kWidth) * (kDimRow + kBarRows));
    const uint8_t* strips = system_picture_pixels(kPicSystem2);
    const int32_t strip_pitch = kPictureFiles[kPicSystem2].width;
    for (const auto& [rect, row0] : {std::pair{kLoadingBarLit, kLitRow}, std::pair{kLoadingBarDim, kDimRow}}) {
        for (int32_t y = 0; y < kBarRows && y < rect.h; ++y) {
            uint8_t* out = in.panel_image + static_cast<ptrdiff_t>(row0 + y) * kWidth;
            for (int32_t x = kLoadingBarBackdrop.x; x < kLoadingBarBackdrop.x + kLoadingBarBackdrop.w; ++x) {
                // x % rect.w repeats the source strip across the backdrop width; without the
                // system picture the row stays 0, which is transparent.
                out[x] = strips == nullptr ? 0 : strips[(rect.y + y) * strip_pitch + rect.x + x % rect.w];
            }
        }
    }
    draw_set_destination(in.panel_image, kWidth, kWidth, kDimRow + kBarRows, 8);
    set_blend_table(opaque_blend_table());
    const int32_t font = menu_font(kFontLabelHighlighted);
    const Font* slot = font_slot(font);
    const int32_t text_h = slot != nullptr ? slot->height : 0;
    for (int32_t row0 : {kLitRow, kDimRow}) {
        // The word is centred in the bar: a font height of 15 gives a top of row0 + 5.
        text_draw(loading_word(in.language), font, word_x, row0 + (kBarRows - text_h) / 2);
    }
}

void draw_name_panel(const LoadingScreenInputs& in) {
    const char* name = block_text(TextBlock::TrackNames, in.language, in.track);
    const int32_t font = menu_font(kFontValueHighlighted);
    const Font* slot = font_slot(font);
    // Without a font slot a height of 10 is assumed, so the panel still gets a size.
    const int32_t text_h = slot != nullptr ? slot->height : 10;
    const int32_t w = text_measure(name, font);
    // The panel is the text width plus kNamePanelPad on each side, kept inside the frame.
    const int32_t x0 = std::max(0, (kWidth - w) / 2 - kNamePanelPad);
    const int32_t x1 = std::min(kWidth, (kWidth + w) / 2 + kNamePanelPad);
    const int32_t y0 = kNameBaseline - kNamePanelPad / 2;
    // The panel is the dim bar's glass, so both panels of the screen look alike.
    for (int32_t y = 0; y < text_h + kNamePanelPad && y0 + y < kHeight; ++y) {
        // Glass rows past the bar's height repeat the dim bar's last row.
        const uint8_t* glass = in.panel_image + static_cast<ptrdiff_t>(kDimRow + std::min(y, kBarRows - 1)) * kWidth;
        uint8_t* out = in.frame + static_cast<ptrdiff_t>(y0 + y) * kWidth;
        for (int32_t x = x0; x < x1; ++x) {
            const uint8_t p = glass[kLoadingBarBackdrop.x + (x % kLoadingStripPeriod)];
            if (p != 0) {
                out[x] = in.panel_table[p * 256 + out[x]];
            }
        }
    }
    draw_set_destination(in.frame, kWidth, kWidth, kHeight, 8);
    set_blend_table(opaque_blend_table());
    text_draw(name, font, (kWidth - w) / 2, kNameBaseline);
}

void draw_corners(uint8_t* frame) {
    draw_set_destination(frame, kWidth, kWidth, kHeight, 8);
    set_blend_table(opaque_blend_table());
    const int32_t right = kWidth - kCornerSize;
    const int32_t bottom = kHeight - kCornerSize;
    const int32_t at[4][2] = {{0, 0}, {right, 0}, {0, bottom}, {right, bottom}};
    for (int32_t i = 0; i < 4; ++i) {
        if (const SpriteHandle* corner = system_sprite(kSysCornerTopLeft + i)) {
            // Sprite positions are passed scaled by 256.
            draw_sprite(corner, at[i][0] * 256, at[i][1] * 256, nullptr);
        }
    }
}

}  // namespace

int32_t loading_bar_split(int32_t frame_width, int32_t word_width, int32_t percent) {
    // With a width of 320, a word 60 wide and 50 percent, the split is 106 + int(80 * 50 * 0.0119)
    // = 106 + 47 = 153.
    return frame_width / 3 + static_cast<int32_t>((word_width + 20) * percent * 0.0119);
}

void loading_screen_show(const LoadingScreenInputs& inputs) {
    // The reset comes before the checks, so a failed show leaves shown false and progress does
    // nothing.
    g_screen = LoadingScreen{};
    if (inputs.frame == nullptr || inputs.panel_image == nullptr || inputs.picture == nullptr ||
        inputs.panel_table == nullptr) {
        return;
    }
    g_screen.in = inputs;
    g_screen.word_width = text_measure(loading_word(inputs.language), menu_font(kFontLabelHighlighted));
    std::memcpy(inputs.frame, inputs.picture, static_cast<size_t>(kWidth) * kHeight);
    draw_corners(inputs.frame);
    draw_panel_image(inputs, kWidth / 3 + kWordMargin);
    draw_name_panel(inputs);
    g_screen.shown = true;
    // Presents the first frame with the bar at 0 percent.
    loading_screen_progress(0);
}

void loading_screen_progress(int32_t percent) {
    if (!g_screen.shown) {
        return;
    }
    const LoadingScreenInputs& in = g_screen.in;
    const PixelRect strip = kLoadingBarBackdrop;
    // The backdrop under the bar is copied back first, because blending onto the last frame would
    // apply the table twice.
    for (int32_t y = strip.y; y < strip.y + strip.h; ++y) {
        const ptrdiff_t at = static_cast<ptrdiff_t>(y) * kWidth + strip.x;
        std::memcpy(in.frame + at, in.picture + at, static_cast<size_t>(strip.w));
    }
    // The split is clamped to 0 to kWidth, so both blend counts stay in range for any percent.
    const int32_t split = std::clamp(loading_bar_split(kWidth, g_screen.word_width, percent), 0, kWidth);
    for (int32_t y = 0; y < kBarRows; ++y) {
        uint8_t* out = in.frame + static_cast<ptrdiff_t>(kBarTop + y) * kWidth;
        const uint8_t* lit = in.panel_image + static_cast<ptrdiff_t>(kLitRow + y) * kWidth;
        const uint8_t* dim = in.panel_image + static_cast<ptrdiff_t>(kDimRow + y) * kWidth;
        blend_row(out, lit, split, in.panel_table);
        // The same split column starts the dim part in both frame and panel rows, so the two looks
        // meet at one edge.
        blend_row(out + split, dim + split, kWidth - split, in.panel_table);
    }
    present_frame();
}

// Clears the state only, and the caller's buffers are not freed here.
void loading_screen_close() { g_screen = LoadingScreen{}; }

}  // namespace zv
