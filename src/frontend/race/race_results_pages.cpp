/*
 * Draws the results pages into an 8-bit frame: it darkens a 320-pixel column centred on the
 * screen, clips drawing to that column and picks a page by the keys' results stage. Each ranked
 * page first lays out a centred title and a fitted prompt at the bottom; `title_and_prompt` sets
 * `prompt_top`, which the row spacing then reads, so it has to run before any row is drawn. The
 * rows follow, each sliding in by the page clock when animation is on. Places, totals and the
 * player's place are read from `race_results_state` and `championship_totals` and never changed
 * here.
 */
#include "frontend/race/race_results_pages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "display/display.h"
#include "engine/data_layout.h"
#include "engine/draw2d.h"
#include "engine/font.h"
#include "engine/frame_buffer.h"
#include "engine/render.h"
#include "frontend/menu_fonts.h"
#include "frontend/race/race_display.h"
#include "frontend/race/race_display_layout.h"
#include "frontend/race/race_results.h"
#include "frontend/texts.h"

namespace zv {
namespace {

// Width of the page column; `left` is (frame width - 320) / 2, which goes negative on frames
// narrower than 320, so the darkening and the clip clamp to the frame.
constexpr int32_t kPageWidth = 320;
constexpr int32_t kNormalFont = 0;
constexpr int32_t kHighlightFont = 1;
constexpr int32_t kMiniFont = 6;
constexpr int32_t kTitleY = 13;
constexpr int32_t kFirstRowY = 52;
constexpr int32_t kRowStep = 60;
// Row of the shade table that darkens the page: pixel p becomes `shade[16 * 256 + p]`.
constexpr uint8_t kPageShade = 16;
constexpr int32_t kResultsNameX = 113, kResultsTimeX = 206;
constexpr int32_t kScoreNameX = 147, kScorePointsX = 207;
constexpr int32_t kChoiceX = 64, kRetryY = 92, kQuitY = 111;
constexpr double kPictureScale = 0.5;  // of a car plate, at most
constexpr int32_t kPictureGap = 8;     // between a row's picture and its name

constexpr int32_t kPromptBaseline = 20;  // the prompt's last line starts this far above the bottom
constexpr int32_t kRowsShown = 6;

struct Page {
    // Row-major 8-bit pixels, `width` bytes per row.
    uint8_t* frame = nullptr;
    int32_t left = 0, width = 0, height = 0;
    int32_t prompt_top = 0;  // the rows end above it
    int32_t language = 0;
    bool animate = false;
    double clock = 0;  // units since the page was first drawn
};

// Row n starts at 4n units and is in place at 4n + 8; at clock 10, row 2 has p = (10 - 8) / 8 =
// 0.25 and is still 0.75 * 320 = 240 pixels off.
constexpr double kRowDelay = 4;   // units between the rows' starts
constexpr double kRowSlide = 8;   // units a row takes to slide in

// Without a shade table the column goes black.
void darken(const Page& page) {
    const uint8_t* shade = shade_table();
    uint8_t* frame = page.frame;
    for (int32_t y = 0; y < page.height; ++y) {
        for (int32_t x = std::max(0, page.left); x < std::min(page.width, page.left + kPageWidth); ++x) {
            uint8_t& p = frame[static_cast<size_t>(y) * page.width + x];
            p = shade != nullptr ? shade[kPageShade * 256 + p] : 0;
        }
    }
}

// `x` is relative to the page's left edge. The font slot's alignment is shared, so it is set only
// for this draw and then put back. Nothing is drawn for a null string or an unloaded font.
void text(const Page& page, const char* s, int32_t font_index, int32_t x, int32_t y, bool centred) {
    const int32_t font = menu_font(font_index);
    Font* f = font_slot(font);
    if (f == nullptr || f->loaded == 0 || s == nullptr) {
        return;
    }
    const int32_t saved = f->alignment;
    f->alignment = centred ? 1 : 0;
    text_draw(s, font, page.left + x, y);
    f->alignment = saved;
}

int32_t font_height(int32_t font_index) {
    const Font* f = font_slot(menu_font(font_index));
    // 0 when the font isn't loaded, which leaves more room for the rows.
    return f != nullptr && f->loaded != 0 ? f->height : 0;
}

// Six rows 60 pixels apart fit from 480 lines up; smaller screens close them up so that the last
// row ends above the prompt.
int32_t row_step(const Page& page) {
    // On 480 lines with a one-line prompt, `prompt_top` is 460 and the step stays 60 while the
    // font is at most 108 high; on 240 lines with a font 8 high it is (220 - 52 - 8) / 5 = 32.
    return std::min(kRowStep, (page.prompt_top - kFirstRowY - font_height(kNormalFont)) / (kRowsShown - 1));
}

int32_t row_y(const Page& page, int32_t row) { return kFirstRowY + row * row_step(page); }

// Rows slide in one after another, odd rows (the first, third...) from the right, even rows from
// the left.
int32_t row_slide(const Page& page, int32_t row) {
    if (!page.animate) {
        return 0;
    }
    const double p = std::clamp((page.clock - kRowDelay * row) / kRowSlide, 0.0, 1.0);
    const auto distance = static_cast<int32_t>((1.0 - p) * kPageWidth);
    return row % 2 == 0 ? distance : -distance;
}

void row_text(const Page& page, const char* s, int32_t x, int32_t row) {
    text(page, s, kNormalFont, x + row_slide(page, row), row_y(page, row), false);
}

// The car's plate left of the row's name, centred on the text line, as tall as the rows' spacing
// lets it be.
void row_picture(const Page& page, int32_t car_model, int32_t name_x, int32_t row) {
    // Pictures get at most half the plate size and shrink to a row step minus 2, so pictures in
    // neighbouring rows never touch.
    const double scale = std::min(kPictureScale, (row_step(page) - 2) / static_cast<double>(kCarPlateHeight));
    const auto w = static_cast<int32_t>(kCarPlateWidth * scale), h = static_cast<int32_t>(kCarPlateHeight * scale);
    const int32_t line = font_height(kNormalFont);
    // The picture's right edge sits 8 pixels left of the name, and it slides with its row.
    const int32_t x = page.left + name_x - kPictureGap - w + row_slide(page, row);
    const int32_t y = row_y(page, row) + line / 2 - h / 2;
    // Clipped to the page column, so a sliding picture is cut at the page's edges.
    race_display_draw_car_picture(car_model, x, y, scale, ViewRect{page.left, 0, page.left + kPageWidth, page.height});
}

// A prompt as it is drawn: one line in the highlight font when it fits the page, else two lines,
// broken after a sentence when both halves fit, otherwise at the space that leaves the longer line
// shortest; the mini font only when even that is too wide.
struct Prompt {
    std::array<std::string, 2> lines;
    // 0 means nothing is drawn.
    int32_t count = 0;
    int32_t font_index = kHighlightFont;
};

bool ends_sentence(char c) { return c == '!' || c == '?' || c == '.'; }

// The two-line prompt whose longer line is shortest, breaking only after a sentence when asked;
// count 0 when no break fits the page.
Prompt two_lines(const std::string& text, int32_t font_index, bool after_sentence) {
    const int32_t font = menu_font(font_index);
    Prompt best;
    // Starts just past the page width, so a break is only kept when its longer line is at most 320
    // wide.
    int32_t widest = kPageWidth + 1;
    for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
        // The `at == 0` test keeps `text[at - 1]` inside the string.
        if (after_sentence && (at == 0 || !ends_sentence(text[at - 1]))) {
            continue;
        }
        const std::string first = text.substr(0, at), second = text.substr(at + 1);
        const int32_t w = std::max(text_measure(first.c_str(), font), text_measure(second.c_str(), font));
        // Strictly less, so among equally wide breaks the first one is kept.
        if (w < widest) {
            widest = w;
            best = Prompt{{first, second}, 2, font_index};
        }
    }
    return best;
}

Prompt fit_prompt(const char* s) {
    if (s == nullptr || *s == '\0') {
        return Prompt{};
    }
    const std::string text = s;
    // Order of tries: highlight font on one line, then broken after a sentence, then at any space;
    // then the mini font the same way.
    for (const int32_t font_index : {kHighlightFont, kMiniFont}) {
        if (text_measure(s, menu_font(font_index)) <= kPageWidth) {
            return Prompt{{text, ""}, 1, font_index};
        }
        for (const bool after_sentence : {true, false}) {
            const Prompt p = two_lines(text, font_index, after_sentence);
            if (p.count != 0) {
                return p;
            }
        }
    }
    return Prompt{{text, ""}, 1, kMiniFont};  // cut at the page's edges
}

// Lays the prompt out at the bottom of the page and draws it with the title; the rows then fit
// between them.
void title_and_prompt(Page& page, TextBlock title, const char* prompt_text) {
    text(page, block_text(title, page.language, 0), kHighlightFont, kPageWidth / 2, kTitleY, true);
    const Prompt prompt = fit_prompt(prompt_text);
    const int32_t line = font_height(prompt.font_index);
    const int32_t last = page.height - kPromptBaseline;
    page.prompt_top = last - std::max(prompt.count - 1, 0) * line;
    for (int32_t i = 0; i < prompt.count; ++i) {
        text(page, prompt.lines[static_cast<size_t>(i)].c_str(), prompt.font_index, kPageWidth / 2,
             page.prompt_top + i * line, true);
    }
}

const char* name_of(const RaceWorld& world, int32_t car) {
    // `car` is a slot index straight into the driver records.
    return world.drivers.records[static_cast<size_t>(car)].name.data();
}

int32_t model_of(const RaceWorld& world, int32_t car) {
    return world.drivers.records[static_cast<size_t>(car)].car_model;
}

void race_results_page(const RaceWorld& world, Page page) {
    const RaceResultsState& r = race_results_state();
    // Continue in a championship, waiting-for-host on a network client, otherwise play again.
    const char* prompt = world.setup.race_mode == kRaceChampionship ? block_text(TextBlock::Continue, page.language, 0)
                         : world.flags.play_mode == kPlayNetworkClient
                             ? block_text(TextBlock::WaitingForHost, page.language, 0)
                             : block_text(TextBlock::PlayAgain, page.language, 0);
    title_and_prompt(page, TextBlock::TrackResults, prompt);
    // Time trial with a ghost: two rows, the faster one first, with a tie going to the player. The
    // ghost's time is scaled by 1/100 to compare with the player's `raceTime`, and its row shows a
    // picture and a time but no name.
    if (world.setup.race_mode == kRaceTimeTrial && world.ghost.shown) {
        const double player = world.cars.state[0].raceTime;
        const double ghost = world.ghost.time / 100.0;
        const bool player_first = player <= ghost;
        row_picture(page, model_of(world, 0), kResultsNameX, player_first ? 0 : 1);
        row_picture(page, world.ghost.car_model, kResultsNameX, player_first ? 1 : 0);
        row_text(page, name_of(world, 0), kResultsNameX, player_first ? 0 : 1);
        row_text(page, format_race_time(player).c_str(), kResultsTimeX, player_first ? 0 : 1);
        row_text(page, format_race_time(ghost).c_str(), kResultsTimeX, player_first ? 1 : 0);
        return;
    }
    // Rows follow the places fixed in the state, and places of 0 come last; a car that hasn't
    // finished shows dashes in place of a time.
    const auto order = order_by_place(r.places, world.cars.count);
    for (int32_t row = 0; row < world.cars.count && row < kResultCars; ++row) {
        const int32_t car = order[static_cast<size_t>(row)];
        const CarState& c = world.cars.state[static_cast<size_t>(car)];
        const std::string time = c.finished != 0 ? format_race_time(c.raceTime) : "--:--:--";
        row_picture(page, model_of(world, car), kResultsNameX, row);
        row_text(page, name_of(world, car), kResultsNameX, row);
        row_text(page, time.c_str(), kResultsTimeX, row);
    }
}

// With `totals` false, it shows each car's points for its place; with `totals` true, the
// championship totals, highest first. In that case the prompt says level completed on the last
// race, and next track otherwise.
void score_page(const RaceWorld& world, Page page, bool totals) {
    const RaceResultsState& r = race_results_state();
    const char* prompt = block_text(TextBlock::Continue, page.language, 0);
    if (totals) {
        prompt = r.complete ? block_text(TextBlock::LevelCompleted, page.language, 0)
                            : block_text(TextBlock::NextTrack, page.language, 0);
    }
    title_and_prompt(page, totals ? TextBlock::TotalScore : TextBlock::TrackScore, prompt);
    const auto order = totals ? order_by_total(championship_totals(), world.cars.count)
                              : order_by_place(r.places, world.cars.count);
    for (int32_t row = 0; row < world.cars.count && row < kResultCars; ++row) {
        const int32_t car = order[static_cast<size_t>(row)];
        const int32_t value = totals ? championship_totals()[static_cast<size_t>(car)]
                                     : place_points(r.places[static_cast<size_t>(car)]);
        char number[16];
        std::snprintf(number, sizeof number, "%d", value);
        row_picture(page, model_of(world, car), kScoreNameX, row);
        row_text(page, name_of(world, car), kScoreNameX, row);
        row_text(page, number, kScorePointsX, row);
    }
}

void failure_page(const RaceWorld& world, const Page& page, const RaceKeysState& keys) {
    text(page, block_text(TextBlock::NotQualified, page.language, 0), kHighlightFont, kPageWidth / 2, 40, true);
    text(page, block_text(TextBlock::NotQualified, page.language, 1), kHighlightFont, kPageWidth / 2, 55, true);
    const char* retry = block_text(TextBlock::PauseMenu, page.language, kPauseRetry);
    // The choice in `failure_choice` (0 retry, 1 quit) is drawn in the highlight font.
    text(page, retry, keys.failure_choice == 0 ? kHighlightFont : kNormalFont, kChoiceX, kRetryY, false);
    text(page, block_text(TextBlock::PauseMenu, page.language, kPauseQuit),
         keys.failure_choice == 1 ? kHighlightFont : kNormalFont, kChoiceX, kQuitY, false);
    // One asterisk per restart left (0 to 3), placed 8 pixels after the retry word.
    std::string icons(static_cast<size_t>(std::clamp(world.flags.restarts_left, 0, 3)), '*');
    const int32_t after = kChoiceX + text_measure(retry, menu_font(kNormalFont)) + 8;
    text(page, icons.c_str(), kNormalFont, after, kRetryY, false);
}

void won_page(const RaceWorld& world, const Page& page) {
    const RaceResultsState& r = race_results_state();
    // The lines hang off 40% of the height: on 480 lines, base is 192 and the lines fall at 147,
    // 170, 187, 207, 227, 250 and 267.
    const int32_t base = page.height * 4 / 10;
    const int32_t level = std::clamp(static_cast<int32_t>(world.setup.difficulty), 0, 3);
    const char* level_name = block_text(TextBlock::LevelNames, page.language, level);
    char line[128];
    auto centred = [&](const char* s, int32_t dy) { text(page, s, kHighlightFont, kPageWidth / 2, base + dy, true); };
    centred(block_text(TextBlock::ChampionshipWon, page.language, kWonCongratulations), -45);
    centred(block_text(TextBlock::ChampionshipWon, page.language, kWonCompletedThe), -22);
    std::snprintf(line, sizeof line, block_text(TextBlock::ChampionshipWon, page.language, kWonChampionship), level_name);
    centred(line, -5);
    // Clamped only to pick the place text.
    const int32_t place = std::clamp(r.player_place, 1, 3);
    // The statue stands above the lines where the screen leaves room for it.
    const double finish = race_display_finish_timer(0);
    // The statue grows by 0.04 per unit of the finish timer (0.48 at 12, 0.96 at 24) and is full
    // size after 24.
    const double scale = finish <= 24 ? 0.04 * std::max(0.0, finish) : 1.0;
    // Drawn only when the space above the first line, less 24 and the trophy height, still clears
    // the title by 20 pixels.
    if (base - 45 - 24 - kTrophyHeight >= kTitleY + 20 && scale > 0) {
        race_display_draw_statue(r.player_place, page.left + kPageWidth / 2, base - 45 - 16, scale);
    }
    centred(block_text(TextBlock::ChampionshipWon, page.language, kWonFirstPlace + place - 1), 15);
    std::snprintf(line, sizeof line, block_text(TextBlock::ChampionshipWon, page.language, kWonScore),
                  championship_totals()[0]);
    centred(line, 35);
    // Split screen ends after the score line.
    if (world.race.views > 1) {
        return;
    }
    // A winner below MIRROR is told the next league's name. A winner at MIRROR gets no further
    // line, and any other place gets the two gold-statue lines.
    if (r.player_place == 1 && level < kMirror) {
        std::snprintf(line, sizeof line, block_text(TextBlock::NextLeague, page.language, 0),
                      block_text(TextBlock::LevelNames, page.language, level + 1));
        centred(line, 58);
    } else if (r.player_place != 1) {
        centred(block_text(TextBlock::GoldStatue, page.language, 0), 58);
        centred(block_text(TextBlock::GoldStatue, page.language, 1), 75);
    }
}

}  // namespace

void race_results_draw(const RaceWorld& world, const RaceKeysState& keys) {
    // Into the game frame at the display's size.
    race_results_draw_into(world, keys, game_frame(), display_frame_width(), display_frame_height());
}

void race_results_draw_into(const RaceWorld& world, const RaceKeysState& keys, uint8_t* frame, int32_t width,
                            int32_t height) {
    Page page;
    page.frame = frame;
    page.width = width;
    page.height = height;
    // Set before the early return, so a page laid out without a prompt still has a bottom for its
    // rows.
    page.prompt_top = height - kPromptBaseline;
    if (frame == nullptr || page.width <= 0 || page.height <= 0) {
        return;
    }
    page.left = (page.width - kPageWidth) / 2;
    page.language = world.setup.language;
    page.animate = keys.results_animation != 0;
    page.clock = race_results_state().page_clock;
    // The blend table is saved here and restored at the end, so the drawing after the pages keeps
    // its blend.
    const uint8_t* saved = blend_table();
    // Shading comes first so the text lands on the darkened column.
    darken(page);
    // Pitch and width are both the frame width, at 8 bits per pixel.
    draw_set_destination(page.frame, page.width, page.width, page.height, 8);
    draw_set_clip(std::max(0, page.left), 0, std::min(page.width, page.left + kPageWidth), page.height);
    if (transparent_table() != nullptr) {
        set_blend_table(transparent_table());
    }
    // The draw stages and `kResultsNone` draw nothing here; `kSplitFinal` shows the totals page.
    switch (keys.results_stage) {
        case kResultsRace: race_results_page(world, page); break;
        case kScoreShown: score_page(world, page, false); break;
        case kTotalShown: score_page(world, page, true); break;
        case kEndShown:
            if (race_results_state().qualified) {
                won_page(world, page);
            } else {
                failure_page(world, page, keys);
            }
            break;
        case kSplitFinal: score_page(world, page, true); break;
        default: break;
    }
    // The clip goes back to the whole frame for later drawing.
    draw_set_clip(0, 0, page.width, page.height);
    set_blend_table(saved);
}

}  // namespace zv
