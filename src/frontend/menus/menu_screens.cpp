// What each screen shows beyond its items: the background, the shaded band behind the content,
// the title picture, the confirmation questions, the calibration pages, the best times, the key
// configuration's refusal, the car and track choices and the idle credits.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/data_layout.h"
#include "engine/draw2d.h"
#include "engine/font.h"
#include "engine/system_graphics.h"
#include "frontend/menu_fonts.h"
#include "frontend/menu_iris.h"
#include "frontend/menus/frontend_internal.h"
#include "frontend/menus/menu_carousel.h"
#include "frontend/menus/menu_credits.h"
#include "frontend/menus/menu_engine.h"
#include "frontend/menus/menu_film.h"
#include "frontend/menus/menu_track_choice.h"
#include "frontend/menus/menu_tree.h"
#include "frontend/texts.h"
#include "platform/game_clock.h"

namespace zv {
namespace {

// Selects the row of the blend table at offset 3 x 256. shade() maps each pixel through that row.
constexpr int32_t kShadeLevel = 3;
// The title picture's position in pixels; it is scaled by 256 when drawn.
constexpr int32_t kTitleX = 54;
constexpr int32_t kTitleY = 2;

struct Band {
    // The bounds are frame pixels.
    int32_t x0, x1, y0, y1;  // inclusive
};

// The band is first clamped to the frame, so x0 -5 becomes 0. A band lying wholly outside ends
// with y0 > y1, and the loops do not run. With no table, nothing is shaded.
void shade(uint8_t* frame, const uint8_t* table, Band b) {
    if (table == nullptr) {
        return;
    }
    b.x0 = std::max(b.x0, 0);
    b.x1 = std::min(b.x1, kMenuFrameWidth - 1);
    b.y0 = std::max(b.y0, 0);
    b.y1 = std::min(b.y1, kMenuFrameHeight - 1);
    for (int32_t y = b.y0; y <= b.y1; ++y) {
        uint8_t* row = frame + y * kMenuFrameWidth;
        for (int32_t x = b.x0; x <= b.x1; ++x) {
            row[x] = table[kShadeLevel * 256 + row[x]];
        }
    }
}

// Screens with their own content get fixed bands. The rest start 4 pixels above their first item
// row and end 4 pixels below `count` rows, so 3 rows of pitch P end at top + 3P + 4.
Band screen_band(int32_t entry, const MenuScreen& s) {
    constexpr int32_t kRight = kMenuFrameWidth - 1;
    switch (entry) {
    case kListBestTimes: return {0, kRight, 8, 180};
    case kListWaitingRoom: return {0, kRight, 10, 199};
    case kListQuitConfirm:
    case kListRestoreConfirm:
    case kListResetGhostConfirm: return {0, kRight, 64, 159};
    case kListJoystickPlayer1:
    case kListJoystickPlayer2: return {0, kRight, 65, 168};
    case kListPedalsPlayer1:
    case kListPedalsPlayer2: return {0, kRight, 65, 188};
    default: {
        // kScreenListTable turns the list entry into the screen id that menu_first_item_y expects.
        const int32_t top = menu_first_item_y(kScreenListTable[static_cast<size_t>(entry)]) + kMenuOriginY - 4;
        return {0, kRight, top, top + s.count * kMenuRowPitch + 5 - 1};
    }
    }
}

bool shows_title_picture(int32_t entry) {
    return entry != kListTitle && entry != kListKeysPlayer1 && entry != kListKeysPlayer2 && entry != kListBestTimes &&
           entry != kListWaitingRoom;
}

void draw_lines(int32_t first_message, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // Each line is centred (alignment 1) on x 160, from y 70, one row pitch apart.
        draw_text_aligned(message_text(first_message + i), kFontValueHighlighted, 160, 70 + i * kMenuRowPitch, 1);
    }
}

void draw_best_times(uint8_t* frame, const uint8_t* table) {
    const SettingsBlock& s = frontend_state().settings;
    // Both values are clamped so an out-of-range setting still picks a stored table.
    const int32_t track = std::clamp(s.best_track, 0, kTrackCount - 1);
    const int32_t kind = std::clamp(s.best_kind, 0, 1);
    const BestTimes& times = s.best_times[static_cast<size_t>(track)][static_cast<size_t>(kind)];
    // These are the three column bands: rank, tag and time.
    constexpr Band kColumns[] = {{84, 108, 73, 171}, {112, 168, 73, 171}, {172, 240, 73, 171}};
    for (const Band& b : kColumns) {
        shade(frame, table, b);
    }
    for (int32_t i = 0; i < kBestEntries; ++i) {
        const int32_t y = 77 + i * kMenuRowPitch;
        char rank[4];
        std::snprintf(rank, sizeof rank, "%d", i + 1);
        draw_text_aligned(rank, kFontLabelNormal, 104, y, 2);
        // The tag's 4 bytes go into a zeroed 5-byte buffer, so the text stays terminated even when
        // all four are used.
        char tag[5] = {};
        std::memcpy(tag, times.tags[static_cast<size_t>(i)].data(), 4);
        draw_text_aligned(tag, kFontValueHighlighted, 116, y, 0);
        char time[16];
        format_best_time(times.times[static_cast<size_t>(i)], time, sizeof time);
        draw_text_aligned(time, kFontValueNormal, 176, y, 0);
    }
}

// `opened`: the screen became current since the last frame.
void draw_content(uint8_t* frame, int32_t entry, const MenuScreen& s, bool opened) {
    FrontendState& f = frontend_state();
    switch (entry) {
    case kListQuitConfirm:
        draw_text_aligned(message_text(kMsgQuitQuestion), kFontLabelHighlighted, 160, 70, 1);
        break;
    case kListRestoreConfirm:
        draw_text_aligned(message_text(kMsgRestoreSettingsQuestion), kFontLabelHighlighted, 160, 70, 1);
        break;
    case kListResetGhostConfirm:
        draw_text_aligned(message_text(kMsgResetGhostCarQuestion), kFontLabelHighlighted, 160, 70, 1);
        break;
    case kListJoystickPlayer1:
    case kListJoystickPlayer2:
        draw_lines(kMsgJoystickPage, kMsgJoystickPageLines);
        break;
    case kListPedalsPlayer1:
    case kListPedalsPlayer2:
        draw_lines(kMsgPedalsPage, kMsgPedalsPageLines);
        break;
    case kListBestTimes:
        draw_best_times(frame, f.shade);
        break;
    case kListCarPlayer1:
    case kListCarPlayer2: {
        const int32_t player = entry == kListCarPlayer1 ? 0 : 1;
        const int32_t choice = player == 0 ? f.settings.car_choice_1 : f.settings.car_choice_2;
        const CarouselState& carousel = menu_carousel_state();
        // A screen just opened (or the list changed): the carousel starts at rest on the choice.
        if (opened || carousel.cars != f.car_list) {
            menu_carousel_enter(f.car_list, choice);
        }
        const MenuCommit menu = frontend_menu_commit();
        // In split screen the carousel gets the player number plus 1; otherwise it gets 0.
        if (menu.split_screen) {
            // White letters on the road's light asphalt and dashes need a dark ground.
            shade(frame, f.shade, {0, kMenuFrameWidth - 1, menu_carousel_caption_y() - 1, kMenuFrameHeight - 1});
        }
        menu_carousel_draw(frame, menu.split_screen ? player + 1 : 0);
        break;
    }
    case kListTrackChoice:
        // Opening resets the picture to rest. Afterwards the cursor is passed on only when it
        // differs from the highlighted track, so a zoom is not restarted every frame.
        if (opened) {
            menu_track_choice_enter(s.cursor);
        } else if (menu_track_choice_state().highlighted != s.cursor) {
            menu_track_choice_cursor(s.cursor);
        }
        menu_track_choice_draw(frame);
        break;
    default:
        break;
    }
}

// Once its film is over, the intro's closing fade already shows the credits it hands over to,
// not the screen beneath them.
bool intro_closing(const FrontendState& f) { return f.intro.running && f.intro.released; }

}  // namespace

// Example: 83.456 s gives 8345 hundredths, which prints as 01:23:45. Zero or a negative time
// prints 00:00:00. Times are capped at 5999.99 s, which prints 99:59:99.
void format_best_time(double seconds, char* out, size_t size) {
    int64_t hundredths = 0;
    if (seconds > 0.0) {
        // Cut, not rounded. The allowance, far below a hundredth, only keeps a time such as
        // 1.15 s, held in binary a hair below itself, at its own hundredths.
        hundredths = static_cast<int64_t>(std::min(seconds, 5999.99) * 100.0 + 1e-6);
    }
    std::snprintf(out, size, "%.2d:%.2d:%.2d", static_cast<int>(hundredths / 6000), static_cast<int>(hundredths / 100 % 60),
                  static_cast<int>(hundredths % 100));
}

// The slot's alignment is set only for this draw and then restored, so other text in that font
// keeps its own alignment. A missing or unloaded font draws nothing.
void draw_text_aligned(const char* text, int32_t menu_font_index, int32_t x, int32_t y, int32_t alignment) {
    const int32_t font = menu_font(menu_font_index);
    Font* slot = font_slot(font);
    if (slot == nullptr || slot->loaded == 0) {
        return;
    }
    const int32_t saved = slot->alignment;
    slot->alignment = alignment;
    text_draw(text, font, x, y);
    slot->alignment = saved;
}

bool frontend_credits_showing() {
    const FrontendState& f = frontend_state();
    // Credits show once idle time reaches kCreditsStart outside the intro, or during the intro's
    // closing fade.
    return (f.idle >= kCreditsStart && !f.intro.running) || intro_closing(f);
}

// Each frame is drawn in layers: background, shaded band, title picture, then credits or the
// screen's content and items, then the refusal message. The iris is drawn last, over all of them.
void frontend_screen_tick() {
    FrontendState& f = frontend_state();
    const MenuEngineState& engine = menu_engine();
    const MenuScreen* s = engine.current;
    const int32_t entry = menu_list_entry_of(s);
    uint8_t* frame = f.frame.data();
    draw_set_destination(frame, kMenuFrameWidth, kMenuFrameWidth, kMenuFrameHeight, 8);
    set_blend_table(f.shade != nullptr ? f.shade : opaque_blend_table());
    const bool opened = menu_take_screen_changed();

    // When the intro draws, it owns the frame for this tick and nothing else is drawn.
    if (intro_draw(frame)) {
        return;
    }
    if (entry == kListTitle || !f.background_loaded) {
        f.frame.fill(0);
    } else {
        // The film advances one step for each whole kBackgroundFrameTicks in the clock, and the
        // remainder carries over: 2.5 periods give 2 steps and leave 0.5. The frame then receives
        // a copy, so drawing never touches the film's buffer.
        while (f.background_clock >= kBackgroundFrameTicks) {
            f.background_clock -= kBackgroundFrameTicks;
            menu_film_step(f.background.data());
        }
        f.frame = f.background;
    }
    const bool credits = frontend_credits_showing() && entry != kListTitle && entry != kListWaitingRoom;
    if (credits) {
        // For 500 of every 809 time units the band reaches row 199; otherwise it stops at 191.
        const bool long_band = current_time() % 809 < 500;
        shade(frame, f.shade, {10, kMenuFrameWidth - 1, 68, long_band ? 199 : 191});
    } else if (entry >= 0 && entry != kListTitle && s != nullptr) {
        shade(frame, f.shade, screen_band(entry, *s));
    }
    if (shows_title_picture(entry) && (!f.intro.running || intro_closing(f))) {
        if (const SpriteHandle* title = system_sprite(kSysTitle)) {
            draw_sprite(title, kTitleX * 256, kTitleY * 256, nullptr);
        }
    }
    if (credits) {
        // During the intro, credits page 0 is shown.
        draw_credits_page(f.intro.running ? 0 : credits_page_of(f.idle));
    } else if (s != nullptr) {
        draw_content(frame, entry, *s, opened);
        // On the key screens, while key_assigned is positive, rows 86 to 108 are handed to the
        // item drawing as the refusal rows, then shaded and given the message at y 90.
        const bool refused = f.key_assigned > 0.0 && (entry == kListKeysPlayer1 || entry == kListKeysPlayer2);
        constexpr MenuRows kRefusalRows{86, 108};
        menu_placements_draw(frame, current_time(), refused ? kRefusalRows : MenuRows{});
        if (refused) {
            shade(frame, f.shade, {0, kMenuFrameWidth - 1, kRefusalRows.top, kRefusalRows.bottom});
            draw_text_aligned(message_text(kMsgKeyAlreadyAssigned), kFontLabelHighlighted, 160, 90, 1);
        }
    }
    if (f.iris >= 0.0) {
        // The iris value becomes a percentage: half of kIrisTicks gives 50.
        draw_iris(frame, kMenuFrameWidth, kMenuFrameWidth, kMenuFrameHeight, f.iris / kIrisTicks * 100.0, f.shade);
    }
}

}  // namespace zv
