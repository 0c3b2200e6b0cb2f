/*
 * Draws the pause menu and its question over the race frame. Both darken a 320-pixel-wide panel
 * centred on the frame, aim the 2D drawer at the game frame with the transparency table, and write
 * their text through the menu fonts. Each then restores the blend table it found. The menu lists
 * four items, highlights the cursor's item, greys Restart when it is not allowed and shows the
 * music choice after the CD-track item.
 */
#include "frontend/race_pause.h"

#include <algorithm>
#include <cstdio>

#include "display/display.h"
#include "engine/data_layout.h"
#include "engine/draw2d.h"
#include "engine/font.h"
#include "engine/frame_buffer.h"
#include "engine/render.h"
#include "frontend/menu_fonts.h"
#include "frontend/texts.h"

namespace zv {
namespace {

constexpr int32_t kNormalFont = 0;
constexpr int32_t kHighlightFont = 1;
constexpr int32_t kGreyFont = 4;
constexpr uint8_t kPanelShade = 16;
// Item rows, in pixels below the panel's top.
constexpr std::array<int32_t, 4> kItemY = {12, 31, 50, 69};

void darken(int32_t x0, int32_t y0, int32_t w, int32_t h) {
    const uint8_t* shade = shade_table();
    const int32_t W = display_frame_width(), H = display_frame_height();
    uint8_t* frame = game_frame();
    // Clipped to the frame; each pixel is remapped through row kPanelShade of the shade table's
    // 256-entry rows, or set to 0 when there is no shade table.
    for (int32_t y = std::max(0, y0); y < std::min(H, y0 + h); ++y) {
        for (int32_t x = std::max(0, x0); x < std::min(W, x0 + w); ++x) {
            uint8_t& p = frame[static_cast<size_t>(y) * W + x];
            p = shade != nullptr ? shade[kPanelShade * 256 + p] : 0;
        }
    }
}

void text(const char* s, int32_t font_index, int32_t x, int32_t y, int32_t alignment) {
    const int32_t font = menu_font(font_index);
    Font* f = font_slot(font);
    if (f == nullptr || f->loaded == 0) {
        return;
    }
    // The font's own alignment is put back after drawing, so the change applies to this text only.
    const int32_t saved = f->alignment;
    f->alignment = alignment;
    text_draw(s, font, x, y);
    f->alignment = saved;
}

void begin_2d() {
    const int32_t W = display_frame_width(), H = display_frame_height();
    // An 8-bit frame whose stride equals its width.
    draw_set_destination(game_frame(), W, W, H, 8);
    if (transparent_table() != nullptr) {
        set_blend_table(transparent_table());
    }
}

}  // namespace

void race_pause_draw_menu(const RaceWorld& world, const RaceKeysState& keys) {
    const int32_t W = display_frame_width(), H = display_frame_height();
    // On a 640x480 frame the panel's left edge is 160 and its top 140.
    const int32_t left = W / 2 - 160;
    const int32_t top = H / 2 - 100;
    const uint8_t* saved = blend_table();
    darken(left, top, 320, 100);
    begin_2d();
    // A network client never offers Restart.
    const bool can_restart = restart_allowed(world, keys) && world.flags.play_mode != kPlayNetworkClient;
    for (int32_t i = 0; i < 4; ++i) {
        int32_t font = i == keys.pause_cursor ? kHighlightFont : kNormalFont;
        if (i == kPauseOnRestart && !can_restart) {
            font = kGreyFont;
        }
        const char* label = block_text(TextBlock::PauseMenu, world.setup.language, kPauseContinue + i);
        text(label, font, left + 70, top + kItemY[static_cast<size_t>(i)], 0);
        // The value is drawn 8 pixels after the label's measured width.
        const int32_t after = left + 70 + text_measure(label, menu_font(font)) + 8;
        if (i == kPauseOnCdTrack) {
            char value[24];
            const char* shown = value;
            // A music choice of 0 shows the default text, -1 the random text, and any other number
            // shows itself.
            if (keys.music_choice == 0) {
                shown = block_text(TextBlock::PauseMenu, world.setup.language, kPauseDefault);
            } else if (keys.music_choice == -1) {
                shown = block_text(TextBlock::PauseMenu, world.setup.language, kPauseRandom);
            } else {
                std::snprintf(value, sizeof value, "%d", keys.music_choice);
            }
            text(shown, font, after, top + kItemY[3], 0);
        }
    }
    set_blend_table(saved);
}

void race_pause_draw_question(const RaceWorld& world, const RaceKeysState& keys) {
    if (keys.pause_question == kNoQuestion) {
        return;
    }
    const int32_t W = display_frame_width(), H = display_frame_height();
    const int32_t left = W / 2 - 160;
    const int32_t top = H / 2 - 15;
    const uint8_t* saved = blend_table();
    darken(left, top, 320, 34);
    begin_2d();
    // Any open question other than quit shows the restart question.
    const TextBlock block = keys.pause_question == kQuitQuestionOpen ? TextBlock::QuitQuestion : TextBlock::RestartQuestion;
    text(block_text(block, world.setup.language, 0), kHighlightFont, left + 160, top + 12, 1);
    set_blend_table(saved);
}

}  // namespace zv
