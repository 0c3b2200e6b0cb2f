/*
 * Draws the race's pause menu and its yes/no question box over the game frame. The menu is drawn
 * straight into the frame: a 320 x 100 area centred on screen is darkened through the shade table,
 * then the four items are written in menu fonts, with restart icons or the CD track value after
 * their labels. The question instead copies a 320 x 34 strip of the frame into g_work, darkens it
 * there, draws a menu text panel and the question into it, and copies the strip back. Both
 * functions save the blend table first and restore it at the end.
 */
#include "frontend/race/race_pause.h"

#include <algorithm>
#include <cstdio>

#include "display/display.h"
#include "engine/data_layout.h"
#include "engine/draw2d.h"
#include "engine/font.h"
#include "engine/frame_buffer.h"
#include "engine/render.h"
#include "frontend/menu_fonts.h"
#include "frontend/menu_panels.h"
#include "frontend/race/race_display.h"
#include "frontend/texts.h"

namespace zv {
namespace {

// Menu font indexes, mapped to real fonts by menu_font: normal, cursor, and unavailable item.
constexpr int32_t kNormalFont = 0;
constexpr int32_t kHighlightFont = 1;
constexpr int32_t kGreyFont = 4;
// Selects row 16 of the shade table; each row has 256 entries, indexed by the pixel's colour.
constexpr uint8_t kPanelShade = 16;
// Y offsets of the four items from the panel's top, 19 pixels apart.
constexpr std::array<int32_t, 4> kItemY = {12, 31, 50, 69};
constexpr int32_t kPanelWidth = 320;
constexpr int32_t kMenuPanelHeight = 100;
constexpr int32_t kQuestionHeight = 34;
constexpr int32_t kQuestionTextY = 12;
// Horizontal distance in pixels between successive restart icons.
constexpr int32_t kRestartIconStep = 14;

// The question box is composed in a menu-sized image, so that the menu's text panels draw into
// it as they do on the menu screens.
std::array<uint8_t, kMenuFrameWidth * kMenuFrameHeight> g_work{};

// Maps each pixel of the half-open rectangle [x0,x1) x [y0,y1) through the shade row. With no
// shade table, the area turns to colour 0. The rectangle must already lie inside the image,
// because no bounds are checked here.
void darken(uint8_t* image, int32_t pitch, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const uint8_t* shade = shade_table();
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            uint8_t& p = image[static_cast<size_t>(y) * pitch + x];
            p = shade != nullptr ? shade[kPanelShade * 256 + p] : 0;
        }
    }
}

// Clips the rectangle to the frame first. For example, x0 = -10 and w = 320 on a 300-wide frame
// darken columns 0 to 299.
void darken_frame(int32_t x0, int32_t y0, int32_t w, int32_t h) {
    const int32_t W = display_frame_width(), H = display_frame_height();
    darken(game_frame(), W, std::max(0, x0), std::max(0, y0), std::min(W, x0 + w), std::min(H, y0 + h));
}

// Copies `rows` rows of `width` pixels between the frame at (left, top) and the work image's top.
void copy_rows(bool to_work, int32_t left, int32_t top, int32_t width, int32_t rows) {
    const int32_t W = display_frame_width(), H = display_frame_height();
    // Pixels that fall outside the frame are skipped in both directions, so their g_work twins are
    // neither read nor written. `width` and `rows` must fit inside g_work.
    for (int32_t y = 0; y < rows; ++y) {
        if (top + y < 0 || top + y >= H) {
            continue;
        }
        for (int32_t x = 0; x < width; ++x) {
            if (left + x < 0 || left + x >= W) {
                continue;
            }
            uint8_t& frame = game_frame()[static_cast<size_t>(top + y) * W + left + x];
            uint8_t& work = g_work[static_cast<size_t>(y) * kMenuFrameWidth + x];
            if (to_work) {
                work = frame;
            } else {
                frame = work;
            }
        }
    }
}

// Sets the requested alignment on the shared font slot only for this one draw, then puts the old
// value back. Nothing is drawn if the slot is missing or not loaded.
void text(const char* s, int32_t font_index, int32_t x, int32_t y, int32_t alignment) {
    const int32_t font = menu_font(font_index);
    Font* f = font_slot(font);
    if (f == nullptr || f->loaded == 0) {
        return;
    }
    const int32_t saved = f->alignment;
    f->alignment = alignment;
    text_draw(s, font, x, y);
    f->alignment = saved;
}

// Points 2D drawing at the whole frame and uses the transparent table for blending when one
// exists. Otherwise it leaves the current blend table in place.
void begin_2d() {
    const int32_t W = display_frame_width(), H = display_frame_height();
    draw_set_destination(game_frame(), W, W, H, 8);
    if (transparent_table() != nullptr) {
        set_blend_table(transparent_table());
    }
}

}  // namespace

void race_pause_draw_menu(const RaceWorld& world, const RaceKeysState& keys) {
    const int32_t W = display_frame_width(), H = display_frame_height();
    // Centres a 320 x 200 area; for example, a 640 x 480 frame gives left 160 and top 140.
    const int32_t left = W / 2 - 160;
    const int32_t top = H / 2 - 100;
    // Saved before drawing because begin_2d may replace the blend table; it is restored after the
    // last item.
    const uint8_t* saved = blend_table();
    darken_frame(left, top, kPanelWidth, kMenuPanelHeight);
    begin_2d();
    // RESTART counts as available only when restart_allowed agrees and this machine is not a
    // network client.
    const bool can_restart = restart_allowed(world, keys) && world.flags.play_mode != kPlayNetworkClient;
    for (int32_t i = 0; i < 4; ++i) {
        // The grey font overrides the cursor's highlight, so an unavailable RESTART stays grey
        // even under the cursor.
        int32_t font = i == keys.pause_cursor ? kHighlightFont : kNormalFont;
        if (i == kPauseOnRestart && !can_restart) {
            font = kGreyFont;
        }
        // The four labels are consecutive entries of the pause block, starting at kPauseContinue.
        const char* label = block_text(TextBlock::PauseMenu, world.setup.language, kPauseContinue + i);
        text(label, font, left + 70, top + kItemY[static_cast<size_t>(i)], 0);
        // The x just past the label plus an 8-pixel gap, measured in the font the label was
        // actually drawn with.
        const int32_t after = left + 70 + text_measure(label, menu_font(font)) + 8;
        if (i == kPauseOnRestart && world.setup.race_mode == kRaceChampionship) {
            // One icon for each remaining restart, drawn on the row of kItemY[1].
            for (int32_t r = 0; r < world.flags.restarts_left; ++r) {
                race_display_draw_sheet(kRestartIcon, after + r * kRestartIconStep, top + kItemY[1]);
            }
        }
        if (i == kPauseOnCdTrack) {
            char value[24];
            const char* shown = value;
            // A choice of 0 shows the default text and -1 the random text; any other value shows
            // the number itself, for example 3 as "3".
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
    const int32_t left = W / 2 - kPanelWidth / 2;
    // Top is H/2 - 15, so on a 200-row frame the 34-row box covers rows 85 to 118.
    const int32_t top = H / 2 - 15;
    // Any open question other than quit shows the restart text.
    const TextBlock block = keys.pause_question == kQuitQuestionOpen ? TextBlock::QuitQuestion : TextBlock::RestartQuestion;
    const char* question = block_text(block, world.setup.language, 0);
    const int32_t font = menu_font(kHighlightFont);
    const uint8_t* saved = blend_table();
    // The frame under the box, darkened; the question on a menu text panel sized to it.
    copy_rows(true, left, top, kPanelWidth, kQuestionHeight);
    darken(g_work.data(), kMenuFrameWidth, 0, 0, kPanelWidth, kQuestionHeight);
    draw_set_destination(g_work.data(), kMenuFrameWidth, kMenuFrameWidth, kMenuFrameHeight, 8);
    draw_set_clip(0, 0, kPanelWidth, kQuestionHeight);
    if (transparent_table() != nullptr) {
        set_blend_table(transparent_table());
    }
    // With no highlight font the width is 0, and the panel shrinks to the centre column.
    const int32_t width = font >= 0 ? text_measure(question, font) : 0;
    MenuPanel panel;
    panel.left = kPanelWidth / 2 - width / 2;
    panel.right = panel.left + width;
    panel.row = kQuestionTextY / kMenuRowPitch;
    // The panel's row and its offset within that row come from splitting kQuestionTextY by the
    // menu's row pitch, so the panel lines up with the text drawn at that y.
    panel.offset = kQuestionTextY % kMenuRowPitch - 12;
    menu_panel_draw(g_work.data(), panel, 0);
    text(question, kHighlightFont, kPanelWidth / 2, kQuestionTextY, 1);
    // Only after the panel and text are composed is the strip written back over the same frame
    // area it was taken from.
    copy_rows(false, left, top, kPanelWidth, kQuestionHeight);
    // Drawing is pointed back at the frame, which the call above moved to g_work.
    draw_set_destination(game_frame(), W, W, H, 8);
    set_blend_table(saved);
}

}  // namespace zv
