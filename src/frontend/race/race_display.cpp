/*
 * Owns the race's display state in one file-level record: the display mode, the view rectangles,
 * the overlay set with its pictures cut from the panel files, and per-car dial, sign and finish
 * timers. race_display_start resets the state and calls race_display_setup, which picks the mode,
 * view rectangles and overlay set and then cuts the pictures; drawing functions return early until
 * setup has succeeded. Each frame race_display_draw_overlay sets the clip rectangle and then draws
 * times, position, dials, signs, pursue bar, start lights and trophy straight into the frame
 * buffer, then the message queue. Finish and wrong-way timers are advanced separately by
 * race_display_prepare and race_display_advance_finish.
 */
#include "frontend/race/race_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/sound_positional.h"
#include "display/display.h"
#include "engine/data_layout.h"
#include "engine/draw2d.h"
#include "engine/font.h"
#include "engine/frame_buffer.h"
#include "engine/render.h"
#include "frontend/menu_fonts.h"
#include "frontend/texts.h"
#include "platform/game_error.h"
#include "platform/random.h"
#include "race/cameras.h"
#include "race/car_math.h"
#include "race/car_setup.h"

namespace zv {
namespace {

// Slot indexes into the cut pictures; slots 0 to 3 hold the time, lap, position and dial panels
// that the draw code reaches as draw_at(0) to draw_at(3).
constexpr int32_t kPictureSlots = 49;
constexpr int32_t kPicCap = 4;
constexpr int32_t kPicGear0 = 5;
constexpr int32_t kPicGauge = 14;
constexpr int32_t kPicLampA = 15;
constexpr int32_t kPicLampB = 16;
constexpr int32_t kPicLight0 = 29;
constexpr int32_t kPicSign0 = 33;
constexpr int32_t kPicWrongWay = 48;
constexpr int32_t kMiniFont = 6;
constexpr int32_t kSmallFont = 7;

// Per-car display state: smoothed gear and needle angle, the wrong-way counter, the time since the
// finish, and the boost-lamp and sign blink counters.
struct CarDisplay {
    double gear = 0, needle = 0, wrong_way = 0, finish_timer = 0;
    int32_t lamp_counter = 0, sign_counter = 0;
};

// Points at a picture's top-left pixel inside its file; pitch is the file's full row width, while
// w and h are the size of the cut.
struct Picture {
    const uint8_t* pixels = nullptr;
    int32_t pitch = 0, w = 0, h = 0;
};

// set indexes the overlay layout, text and rect tables and the fonts; clip is the rectangle blit
// clips to; trophy_timer -1 means that player has not finished; start_stage is the last start
// light whose sound has played.
struct RaceDisplay {
    bool ready = false;
    RaceDisplayInputs in;
    int32_t resolution = 0, shrink = 0, set = 1;
    bool split = false;
    int32_t width = 320, height = 200;
    std::array<ViewRect, 2> rects{};
    std::array<Picture, kPictureSlots> pics{};
    std::array<Picture, kTrophySheetRectCount> sheet{};
    ViewRect clip{};
    std::array<CarDisplay, kMaxCars> cars{};
    std::array<double, 2> trophy_timer{-1, -1};
    std::array<bool, 2> applause{};
    int32_t start_stage = 0;
    MessageQueue messages{};
};

RaceDisplay g_display;

const uint8_t* picture_file(PictureId id) {
    // Panel pictures are stored from kPicPanelSmall onward, so the id is shifted to a zero-based
    // index; ids outside that range give null.
    const int32_t i = static_cast<int32_t>(id) - kPicPanelSmall;
    return i >= 0 && i < kPanelPictureCount ? g_display.in.panel_pictures[static_cast<size_t>(i)] : nullptr;
}

// Overlay pictures are drawn straight from the panel picture files: colour 0 lets the scene
// through. (The font glyphs take most of the sprite handles.)
Picture cut(PictureId id, int32_t x, int32_t y, int32_t w, int32_t h) {
    const uint8_t* file = picture_file(id);
    const PictureFile& f = kPictureFiles[id];
    // A missing file, or a rectangle that does not fit inside the picture, gives an empty picture,
    // which blit skips.
    if (file == nullptr || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > f.width || y + h > f.height) {
        return {};
    }
    // Skips the header, then y whole rows of the file's width, then x columns: x 10 and y 2 in a
    // 320-wide file lands 650 bytes past the header.
    return {file + kPictureHeaderSize + static_cast<size_t>(y) * f.width + x, f.width, w, h};
}

Picture cut(const PicRect& r) { return cut(r.picture, r.x, r.y, r.w, r.h); }

void cut_pictures() {
    // Depends on g_display.set, so it must run after the overlay set is chosen.
    const auto& rects = kOverlayRects[static_cast<size_t>(g_display.set)];
    auto& p = g_display.pics;
    p.fill(Picture{});
    for (int32_t i = 0; i < 4; ++i) {
        p[static_cast<size_t>(i)] = cut(rects[static_cast<size_t>(i)]);
    }
    p[kPicCap] = cut(rects[kOvDialCap]);
    for (int32_t g = 0; g < kGearFrameCount; ++g) {
        p[static_cast<size_t>(kPicGear0 + g)] = cut(rects[static_cast<size_t>(kOvGearFrame0 + g)]);
    }
    p[kPicGauge] = cut(rects[kOvBoostGauge]);
    p[kPicLampA] = cut(rects[kOvBoostLampA]);
    p[kPicLampB] = cut(rects[kOvBoostLampB]);
    const PicRect& light = rects[kOvStartLights];
    for (int32_t i = 0; i < kStartLightCount; ++i) {
        // The start lights are stacked vertically in the picture, so light i sits i heights below
        // the first.
        p[static_cast<size_t>(kPicLight0 + i)] = cut(light.picture, light.x, light.y + i * light.h, light.w, light.h);
    }
    const PicRect& sign = rects[kOvSignCell];
    for (int32_t i = 0; i < kSignGridSize * kSignGridSize; ++i) {
        // Sign cells are taken row by row: with a grid of 4, cell 5 is column 1, row 1.
        p[static_cast<size_t>(kPicSign0 + i)] = cut(sign.picture, sign.x + (i % kSignGridSize) * sign.w,
                                                    sign.y + (i / kSignGridSize) * sign.h, sign.w, sign.h);
    }
    for (size_t i = 0; i < kTrophySheet.size(); ++i) {
        g_display.sheet[i] = cut(kTrophySheet[i]);
    }
}

// Top-left at (x, y), scaled by `scale` about that corner, clipped to the clip rectangle.
void blit(const Picture& pic, int32_t x, int32_t y, double scale = 1.0) {
    if (pic.pixels == nullptr || scale <= 0) {
        return;
    }
    const ViewRect& c = g_display.clip;
    // The scaled size is truncated: a 40-wide picture at scale 0.5 covers 20 columns, and output
    // column 7 reads source column 14.
    const int32_t w = static_cast<int32_t>(pic.w * scale), h = static_cast<int32_t>(pic.h * scale);
    uint8_t* frame = game_frame();
    // Columns and rows outside the clip rectangle are skipped by shrinking the loop ranges, not by
    // testing each pixel.
    const int32_t first_col = std::max(0, c.left - x);
    const int32_t end_col = std::min(w, c.right - x);
    for (int32_t row = std::max(0, c.top - y); row < h && y + row < c.bottom; ++row) {
        const uint8_t* src = pic.pixels + static_cast<size_t>(static_cast<int32_t>(row / scale)) * pic.pitch;
        uint8_t* out = frame + static_cast<size_t>(y + row) * g_display.width + x;
        // Unscaled pictures, nearly all of them, need no division per pixel.
        if (scale == 1.0) {
            for (int32_t col = first_col; col < end_col; ++col) {
                if (src[col] != 0) {
                    out[col] = src[col];
                }
            }
            continue;
        }
        for (int32_t col = first_col; col < end_col; ++col) {
            const uint8_t v = src[static_cast<int32_t>(col / scale)];
            if (v != 0) {
                out[col] = v;
            }
        }
    }
}

void draw_at(int32_t pic, int32_t x, int32_t y) {
    if (pic >= 0 && pic < kPictureSlots) {
        blit(g_display.pics[static_cast<size_t>(pic)], x, y);
    }
}

void draw_sheet(int32_t rect, int32_t x, int32_t y) { blit(g_display.sheet[static_cast<size_t>(rect)], x, y); }

void text_at(const char* text, int32_t font, int32_t x, int32_t y, int32_t alignment = 0) {
    Font* f = font_slot(font);
    if (f == nullptr || f->loaded == 0) {
        return;
    }
    // The font's alignment is changed only for this draw and then restored, so other callers keep
    // theirs; fonts that are not loaded are skipped.
    const int32_t saved = f->alignment;
    f->alignment = alignment;
    text_draw(text, font, x, y);
    f->alignment = saved;
}

// Each overlay set has three fonts: kind 0 for times, 1 for position and 2 for speed; set 2, kind
// 1 reads index 7.
int32_t race_font(int32_t kind) { return g_display.in.fonts[static_cast<size_t>(3 * g_display.set + kind)]; }

// Corners are inclusive and clamped to the clip, whose right and bottom are exclusive; if the
// clamped rectangle is inverted, nothing is filled.
void fill_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour, const ViewRect& clip) {
    x0 = std::max(x0, clip.left);
    y0 = std::max(y0, clip.top);
    x1 = std::min(x1, clip.right - 1);
    y1 = std::min(y1, clip.bottom - 1);
    uint8_t* frame = game_frame();
    for (int32_t y = y0; y <= y1; ++y) {
        if (x1 >= x0) {
            std::memset(frame + static_cast<size_t>(y) * g_display.width + x0, colour, static_cast<size_t>(x1 - x0 + 1));
        }
    }
}

// A filled triangle, clipped to the view less its last column and row.
void fill_triangle(const std::array<double, 6>& v, uint8_t colour, const ViewRect& r) {
    // Scanline fill: each integer row between the top and bottom vertex is crossed with the three
    // edges, and the row is filled between the leftmost and rightmost crossings.
    const double ymin = std::min({v[1], v[3], v[5]});
    const double ymax = std::max({v[1], v[3], v[5]});
    const int32_t y0 = std::max(r.top, static_cast<int32_t>(std::ceil(ymin)));
    const int32_t y1 = std::min(r.bottom - 2, static_cast<int32_t>(std::floor(ymax)));
    uint8_t* frame = game_frame();
    for (int32_t y = y0; y <= y1; ++y) {
        double lo = 1e9, hi = -1e9;
        for (int32_t e = 0; e < 3; ++e) {
            const double ax = v[2 * e], ay = v[2 * e + 1];
            const double bx = v[(2 * e + 2) % 6], by = v[(2 * e + 3) % 6];
            // Edges that do not span this row are skipped, and so are horizontal edges, which
            // would divide by zero; the other two edges still cover their end points.
            if ((y < ay && y < by) || (y > ay && y > by) || ay == by) {
                continue;
            }
            const double x = ax + (y - ay) * (bx - ax) / (by - ay);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        const int32_t xa = std::max(r.left, static_cast<int32_t>(std::ceil(lo)));
        const int32_t xb = std::min(r.right - 2, static_cast<int32_t>(std::floor(hi)));
        for (int32_t x = xa; x <= xb; ++x) {
            frame[static_cast<size_t>(y) * g_display.width + x] = colour;
        }
    }
}

// Plays sample `number` at a fixed volume and rate, positioned at the car.
void play_div_sound(int32_t number, const CarState& car) {
    sound_play_positional(0, 4, number, 0, 65536, 22000, 0, car.x, car.z);
}

void draw_times(const RaceWorld& world, const CarState& car, const ViewRect& r) {
    const auto& L = kOverlayLayout[static_cast<size_t>(g_display.set)];
    const auto& T = kOverlayText[static_cast<size_t>(g_display.set)];
    // While the start countdown runs, the times show dashes.
    const bool counting = world.race.startCountdown >= 0;
    const int32_t font = race_font(0);
    draw_at(0, r.left + 7, r.top + 7);
    text_at(counting ? "--:--:--" : format_race_time(car.raceTime).c_str(), font, r.left + 7, r.top + T[0]);
    draw_at(1, r.left + 7, r.top + L[kLayLapPanelY]);
    std::string line1 = "--:--:--";
    if (!counting) {
        // During the first lap the first line shows the running lap time, and after that lap 1's
        // recorded time.
        line1 = format_race_time(car.laps == 0 ? car.lapTime : car.lapTimes[1]);
    }
    text_at(line1.c_str(), font, r.left + 7, r.top + T[1]);
    for (int32_t lap = 2; lap <= 3; ++lap) {
        if (car.laps == lap - 1) {
            text_at(format_race_time(car.lapTime).c_str(), font, r.left + 7, r.top + T[static_cast<size_t>(lap)]);
        } else if (car.laps > lap - 1) {
            text_at(format_race_time(car.lapTimes[static_cast<size_t>(lap)]).c_str(), font, r.left + 7,
                    r.top + T[static_cast<size_t>(lap)]);
        }
    }
}

void draw_position(const RaceWorld& world, const CarState& car, const ViewRect& r) {
    const auto& L = kOverlayLayout[static_cast<size_t>(g_display.set)];
    const auto& T = kOverlayText[static_cast<size_t>(g_display.set)];
    // A lone car without a ghost has no position to show.
    if (world.cars.count <= 1 && !world.setup.ghost_used) {
        return;
    }
    char text[24];
    // In pursue mode the text reads position/remaining cars until the car finishes; other modes
    // show the final position once the car has finished.
    if (world.setup.race_mode == kRacePursue) {
        if (car.finished != 0) {
            std::snprintf(text, sizeof text, "%d", car.position);
        } else {
            std::snprintf(text, sizeof text, "%d/%d", car.position, world.race.remainingCars);
        }
    } else {
        draw_at(2, r.left + L[kLayPositionX], r.bottom + L[kLayPositionY]);
        std::snprintf(text, sizeof text, "%d", car.finished != 0 ? car.finalPosition : car.position);
    }
    text_at(text, race_font(1), r.left + T[4], r.bottom + T[5]);
}

void draw_dials(const RaceWorld& world, int32_t car_index, const ViewRect& r, double dt, bool paused) {
    const CarState& car = world.cars.state[static_cast<size_t>(car_index)];
    CarDisplay& d = g_display.cars[static_cast<size_t>(car_index)];
    const auto& L = kOverlayLayout[static_cast<size_t>(g_display.set)];
    const auto& T = kOverlayText[static_cast<size_t>(g_display.set)];
    draw_at(3, r.right + L[kLayDialX], r.bottom + L[kLayDialY]);
    // The needle eases toward the rpm through needle_step; its angle is kept in degrees.
    d.needle = needle_step(d.needle, car.rpm);
    const double a = d.needle * kPi / 180.0;
    const double cx = r.right + L[kLayNeedleX], cy = r.bottom + L[kLayNeedleY];
    const double len = L[kLayNeedleLength], half = L[kLayNeedleHalfWidth];
    // The needle's tip lies len along the angle plus 90 degrees, and its base points lie half a
    // width away at the angle and at the angle plus 180 degrees.
    fill_triangle({cx + len * std::cos(a + kPi / 2), cy + len * std::sin(a + kPi / 2), cx + half * std::cos(a),
                   cy + half * std::sin(a), cx + half * std::cos(a + kPi), cy + half * std::sin(a + kPi)},
                  kNeedleColour, r);
    draw_at(kPicCap, r.right + L[kLayCapX], r.bottom + L[kLayCapY]);
    char speed[16];
    // The body's u times 3.6, padded to three digits, so 7 shows as "007".
    std::snprintf(speed, sizeof speed, "%.3d",
                  std::abs(static_cast<int32_t>(world.cars.body[static_cast<size_t>(car_index)].u * 3.6)));
    text_at(speed, race_font(2), r.right + T[6], r.bottom + T[7]);
    d.gear = gear_display_step(d.gear, car.gear, dt);
    draw_at(kPicGear0 + std::clamp(static_cast<int32_t>(d.gear), 0, kGearFrameCount - 1), r.right + L[kLayGearX],
            r.bottom + L[kLayGearY]);
    const double rise = car.boostCharge / kBoostDivisor[static_cast<size_t>(g_display.set)];
    const int32_t base = r.bottom + L[kLayBarBase];
    // The boost bar rises upward from its base and is drawn only when it is at least one pixel
    // tall.
    if (rise >= 1) {
        fill_rect(r.right + L[kLayBarLeft], base - static_cast<int32_t>(rise), r.right + L[kLayBarRight], base,
                  kBoostBarColour, r);
    }
    draw_at(kPicGauge, r.right + L[kLayGaugeX], r.bottom + L[kLayGaugeY]);
    const bool b = boost_lamp_b(car.boostCharge, car.boostMode, d.lamp_counter);
    draw_at(b ? kPicLampB : kPicLampA, r.right + L[kLayLampX], r.bottom + L[kLayLampY]);
    if (!paused) {
        // The lamp counter cycles through 0 to 29 and is held while paused, which freezes the
        // lamp's blink.
        d.lamp_counter = (d.lamp_counter + 1) % 30;
    }
}

void draw_signs(const RaceWorld& world, int32_t car_index, int32_t player, const ViewRect& r) {
    const CarState& car = world.cars.state[static_cast<size_t>(car_index)];
    CarDisplay& d = g_display.cars[static_cast<size_t>(car_index)];
    // No signs are shown during the countdown or after the finish.
    if (world.race.startCountdown >= 0 || car.finished != 0) {
        return;
    }
    const auto& L = kOverlayLayout[static_cast<size_t>(g_display.set)];
    const int32_t cx = (r.left + r.right) / 2;
    const int32_t cell = kOverlayRects[static_cast<size_t>(g_display.set)][kOvSignCell].w;
    // Player 1 reads car 1's wrong-way counter; the warning needs the counter at 26 or more and
    // the section number falling, and it replaces the track sign.
    if (g_display.cars[static_cast<size_t>(player == 0 ? car_index : 1)].wrong_way >= 26 &&
        car.section < car.prevSection) {
        draw_at(kPicWrongWay, cx - cell / 2, r.top + L[kLaySignY]);
        return;
    }
    const int32_t piece = section_piece(world, car.section);
    const int32_t k = piece >= 0 ? world.track.piece_values[static_cast<size_t>(piece)].sign : 0;
    // With no sign on this piece the blink counter resets, so the next sign blinks from the start.
    if (k < 1) {
        d.sign_counter = 0;
        return;
    }
    ++d.sign_counter;
    // Four draws on, four off, and steady from the 24th draw: counter 5 gives 1, which is hidden,
    // counter 9 gives 2, which is shown.
    if ((d.sign_counter / 4) % 2 == 0 || d.sign_counter > 23) {
        draw_at(sign_picture(k, world.setup.difficulty), cx - cell / 2, r.top + L[kLaySignY]);
    }
}

void draw_pursue(const RaceWorld& world, int32_t car_index, int32_t player, const ViewRect& r, bool paused) {
    const CarState& me = world.cars.state[static_cast<size_t>(car_index)];
    // The warning is re-posted on every unpaused frame while the car is last and still running; in
    // split screen it goes to the player's own view, otherwise to the whole screen.
    if (me.position == world.race.remainingCars && me.finished == 0 && !paused) {
        show_message(g_display.messages, six_way_text(SixWayText::LastPlaceWarning, world.setup.language), 0, 1,
                     g_display.split ? player : -1);
    }
    const bool small = g_display.resolution == 0;
    const int32_t H = small ? 120 : 300;
    draw_sheet(small ? kPursueBarSmall : kPursueBarTall, r.left + 8, r.top + 8);
    const int32_t sections = std::max(1, world.track.chain.count);
    auto height_of = [&](const CarState& c) {
        // Maps progress through the section chain to a height counted up from the bar's bottom;
        // 200 sections, section 50 and H 120 give 120 - 30 = 90; before 250 race units every
        // marker sits at the bottom.
        const double f = world.race.raceUnits < 250 ? 0.0 : std::abs(c.section) / static_cast<double>(sections);
        return H - static_cast<int32_t>(H * f);
    };
    for (int32_t c = 0; c < world.cars.count; ++c) {
        const CarState& car = world.cars.state[static_cast<size_t>(c)];
        if (car.finished != 0) {
            continue;
        }
        const int32_t model = world.drivers.records[static_cast<size_t>(c)].car_model;
        draw_sheet(kPursueMarker0 + model, r.left + 5, r.top + 5 + height_of(car));
        if (car.position == 1) {
            draw_sheet(kLeaderMark, r.left + 19, r.top + 8 + height_of(car));
        }
    }
    if (player == 1) {
        // Player 1's own marker is drawn again last so that it lies on top of the others.
        draw_sheet(kPursueMarker0 + world.drivers.records[1].car_model, r.left + 5, r.top + 5 + height_of(me));
    }
}

void draw_start_lights(const RaceWorld& world, const CarState& car, const ViewRect& r) {
    const auto& L = kOverlayLayout[static_cast<size_t>(g_display.set)];
    const double t = world.race.startCountdown;
    int32_t light = -1;
    // Countdown windows of 50 units select lights 0 to 2; the first light plays no sound.
    if (t >= 50 && t < 100) {
        light = 0;
    } else if (t >= 100 && t < 150) {
        light = 1;
        // start_stage makes each stage's sound play once, even though the light is drawn on every
        // frame of its window.
        if (g_display.start_stage == 0) {
            g_display.start_stage = 1;
            play_div_sound(0, car);
        }
    } else if (t >= 150 && t < 200) {
        light = 2;
        if (g_display.start_stage <= 1) {
            g_display.start_stage = 2;
            play_div_sound(0, car);
        }
    } else if (t < 0 && world.race.raceUnits < 250) {
        light = 3;
        if (g_display.start_stage <= 2) {
            g_display.start_stage = 3;
            play_div_sound(1, car);
        }
    }
    if (light >= 0) {
        draw_at(kPicLight0 + light, (r.left + r.right) / 2 - L[kLayStartLightWidth] / 2, r.top + L[kLayStartLightsY]);
    }
}

void draw_trophy(const RaceWorld& world, int32_t car_index, int32_t player, const ViewRect& r) {
    const CarState& car = world.cars.state[static_cast<size_t>(car_index)];
    const double timer = g_display.trophy_timer[static_cast<size_t>(player)];
    // The trophy shows only after the post-finish timer has started and while the player's trophy
    // timer runs from 0 to 119.
    if (world.cameras.postFinishTimer < 0 || timer < 0 || timer > 119 || car.finished == 0) {
        return;
    }
    if (world.setup.race_mode == kRaceTimeTrial && world.cars.count == 1) {
        return;
    }
    const int32_t place = car.finalPosition;
    // Pursue mode gives a trophy only for first place; other modes give one for places 1 to 3.
    if (place < 1 || place > (world.setup.race_mode == kRacePursue ? 1 : 3)) {
        return;
    }
    const double finish = g_display.cars[static_cast<size_t>(car_index)].finish_timer;
    if (finish <= 0) {
        return;
    }
    // The applause plays once per player.
    if (!g_display.applause[static_cast<size_t>(player)]) {
        g_display.applause[static_cast<size_t>(player)] = true;
        play_div_sound(5, car);
    }
    // The trophy grows by 0.04 per unit of the finish timer, so 12 units give 0.48, up to 0.96 at
    // 24, and then shows at full size.
    const double scale = finish <= 24 ? 0.04 * finish : 1.0;
    const int32_t w = static_cast<int32_t>(kTrophyWidth * scale), h = static_cast<int32_t>(kTrophyHeight * scale);
    blit(g_display.sheet[static_cast<size_t>(kTrophyGold + place - 1)], (r.left + r.right) / 2 - w / 2,
         r.top + (r.bottom - r.top) / 2 - h / 2, scale);
}

}  // namespace

bool race_display_start(RaceWorld& world, const RaceDisplayInputs& inputs) {
    // Clears every timer, counter and queued message left from the previous race.
    g_display = RaceDisplay{};
    g_display.in = inputs;
    g_display.resolution = std::clamp(inputs.resolution, 0, kResolutionCount - 1);
    g_display.shrink = std::clamp(inputs.view_shrink, 0, kViewShrinkCount - 1);
    return race_display_setup(world);
}

bool race_display_split(const RaceWorld& world) {
    // Two views until the post-finish timer reaches kPostFinishUnits.
    return world.race.views == 2 && world.cameras.postFinishTimer < kPostFinishUnits;
}

bool race_display_setup(RaceWorld& world) {
    // Stays false if the mode change fails, so the draw functions do nothing.
    g_display.ready = false;
    // A new mode starts black and white: the race keeps the colours it had, weather tint and all.
    std::array<uint8_t, 768> palette{};
    display_get_palette(palette.data());
    if (!display_mode_from_index(g_display.resolution) || display_set_mode() != 1) {
        game_error_set(kCannotUseGraphicsModeText);
        return false;
    }
    display_set_palette(palette.data());
    g_display.width = display_frame_width();
    g_display.height = display_frame_height();
    const Projection p = projection_for(g_display.resolution);
    set_camera_projection(world, p.focal_x, p.focal_y, p.near);
    const SpriteScales scales = sprite_scales_for(g_display.resolution);
    set_mast_scale(world, scales.x, scales.y);
    // The frame is cleared so that nothing from the previous mode shows outside the new views.
    std::memset(game_frame(), 0, static_cast<size_t>(kFrameBufferBytes - kFrameBufferOffset));
    g_display.split = race_display_split(world);
    g_display.rects = view_rects(g_display.width, g_display.height, g_display.shrink, g_display.split);
    for (int32_t c = 0; c < kMaxCars; ++c) {
        // Car 1 gets the second rectangle in split screen; every other car gets the first.
        const ViewRect& r = g_display.rects[c == 1 && g_display.split ? 1 : 0];
        world.drivers.records[static_cast<size_t>(c)].display_rect = {r.left, r.top, r.right, r.bottom};
    }
    g_display.set = overlay_set_for(g_display.resolution, g_display.shrink, g_display.split);
    // Runs after the set is chosen, since the cut rectangles depend on it.
    cut_pictures();
    g_display.ready = true;
    return true;
}

void race_display_stop() {
    g_display = RaceDisplay{};
}

bool race_display_ready() { return g_display.ready; }
int32_t race_display_resolution() { return g_display.resolution; }
int32_t race_display_view_shrink() { return g_display.shrink; }

void race_display_set_resolution(RaceWorld& world, int32_t resolution) {
    g_display.resolution = std::clamp(resolution, 0, kResolutionCount - 1);
    race_display_setup(world);
}

void race_display_set_view_shrink(RaceWorld& world, int32_t shrink) {
    g_display.shrink = std::clamp(shrink, 0, kViewShrinkCount - 1);
    race_display_setup(world);
}

void race_display_follow_split(RaceWorld& world) {
    // Only acts after a successful setup, and only when the split state has changed.
    if (g_display.ready && race_display_split(world) != g_display.split) {
        race_display_setup(world);
    }
}

// Any player other than 1 gets the first view.
const ViewRect& race_view_rect(int32_t player) { return g_display.rects[player == 1 ? 1 : 0]; }

void race_display_prepare(const RaceWorld& world, int32_t player, double dt) {
    // Player 0 follows car 0; any other player follows car 1.
    const int32_t car = player == 0 ? 0 : 1;
    CarDisplay& d = g_display.cars[static_cast<size_t>(car)];
    d.wrong_way = wrong_way_step(d.wrong_way, world.cars.state[static_cast<size_t>(car)].heading,
                                 section_heading(world, car), dt);
}

double race_display_wrong_way(int32_t player) { return g_display.cars[player == 0 ? 0 : 1].wrong_way; }

void race_display_advance_finish(const RaceWorld& world, double dt) {
    // Only the first two cars, and only as many as there are views, have finish timers.
    for (int32_t p = 0; p < world.race.views && p < 2; ++p) {
        const CarState& car = world.cars.state[static_cast<size_t>(p)];
        if (car.finished == 0) {
            continue;
        }
        double& trophy = g_display.trophy_timer[static_cast<size_t>(p)];
        if (trophy < 0) {
            // The trophy timer then counts up to at least 120, past the 119 that draw_trophy stops
            // showing at.
            trophy = 0;  // the player's finish
        } else if (trophy < 120) {
            trophy += dt;
        }
        double& finish = g_display.cars[static_cast<size_t>(p)].finish_timer;
        // The finish timer counts to at least 25, the point where the trophy reaches full size.
        if (finish < 25) {
            finish += dt;
        }
    }
}

void race_display_draw_car_picture(int32_t car_model, int32_t x, int32_t y, double scale, const ViewRect& clip) {
    const uint8_t* file = g_display.in.car_plates;
    if (!g_display.ready || file == nullptr || car_model < 0 || car_model >= kCarPlateCount) {
        return;
    }
    const PicRect r = car_plate_rect(car_model);
    const Picture plate{file + kPictureHeaderSize + static_cast<size_t>(r.y) * kCarPlateWidth + r.x, kCarPlateWidth, r.w,
                        r.h};
    // The caller's clip is clamped to the screen before blit uses it.
    g_display.clip = {std::max(0, clip.left), std::max(0, clip.top), std::min(g_display.width, clip.right),
                      std::min(g_display.height, clip.bottom)};
    blit(plate, x, y, scale);
}

void race_display_draw_statue(int32_t place, int32_t centre_x, int32_t bottom, double scale) {
    if (!g_display.ready || place < 1 || place > 3) {
        return;
    }
    g_display.clip = {0, 0, g_display.width, g_display.height};
    // The statue's foot sits at `bottom`, so its top is bottom minus the scaled height.
    const int32_t w = static_cast<int32_t>(kTrophyWidth * scale), h = static_cast<int32_t>(kTrophyHeight * scale);
    blit(g_display.sheet[static_cast<size_t>(kTrophyGold + place - 1)], centre_x - w / 2, bottom - h, scale);
}

void race_display_draw_sheet(int32_t rect, int32_t x, int32_t y) {
    if (!g_display.ready || rect < 0 || rect >= kTrophySheetRectCount) {
        return;
    }
    // The whole screen is the clip for sheet pictures drawn outside the views.
    g_display.clip = {0, 0, g_display.width, g_display.height};
    draw_sheet(rect, x, y);
}

double race_display_finish_timer(int32_t player) { return g_display.cars[player == 0 ? 0 : 1].finish_timer; }
void race_display_restart_finish(int32_t player) { g_display.cars[player == 0 ? 0 : 1].finish_timer = 0; }

void race_display_draw_overlay(const RaceWorld& world, int32_t player, int32_t car_index, double dt, bool paused) {
    if (!g_display.ready) {
        return;
    }
    ViewRect r = race_view_rect(player);
    const CarState& car = world.cars.state[static_cast<size_t>(car_index)];
    const double shake = world.cameras.chase[static_cast<size_t>(car_index)].shake;
    draw_set_destination(game_frame(), g_display.width, g_display.width, g_display.height, 8);
    const ViewRect view = r;
    draw_set_clip(view.left, view.top, view.right, view.bottom);
    // The clip is taken from the view before any shake, so a shaking overlay moves inside a fixed
    // clip.
    g_display.clip = {std::max(0, view.left), std::max(0, view.top), std::min(g_display.width, view.right),
                      std::min(g_display.height, view.bottom)};
    if (shake != 0 && !paused) {
        // The offset is truncated, with a random sign, and moves both axes; shake 60 gives 2
        // pixels.
        const int32_t o = static_cast<int32_t>(0.04 * shake) * ((zv_rand() & 1) != 0 ? 1 : -1);
        r = {r.left + o, r.top + o, r.right + o, r.bottom + o};
    }
    // The overlay draws through the transparent blend table when there is one; the previous table
    // is restored afterwards.
    const uint8_t* saved = blend_table();
    if (transparent_table() != nullptr) {
        set_blend_table(transparent_table());
    }
    if (world.setup.race_mode != kRacePursue) {
        draw_times(world, car, r);
    }
    draw_position(world, car, r);
    draw_dials(world, car_index, r, dt, paused);
    draw_signs(world, car_index, player, r);
    if (world.setup.race_mode == kRacePursue) {
        draw_pursue(world, car_index, player, r, paused);
    }
    draw_start_lights(world, car, r);
    draw_trophy(world, car_index, player, r);
    set_blend_table(saved);
    // Messages are drawn last so they lie over the overlay.
    race_display_draw_messages();
}

void race_display_draw_messages() {
    if (!g_display.ready) {
        return;
    }
    const int32_t font = menu_font(g_display.resolution == 0 ? kMiniFont : kSmallFont);
    const int32_t step = g_display.resolution == 0 ? 8 : 16;
    draw_set_destination(game_frame(), g_display.width, g_display.width, g_display.height, 8);
    const uint8_t* saved = blend_table();
    if (transparent_table() != nullptr) {
        set_blend_table(transparent_table());
    }
    // Slot i sits (i + 1) text steps above the view's bottom; messages with view -1 are centred on
    // the whole screen, on the first view's bottom.
    for (int32_t i = 0; i < kMessageSlots; ++i) {
        const MessageSlot& s = g_display.messages[static_cast<size_t>(i)];
        if (!message_visible(s)) {
            continue;
        }
        const ViewRect& r = race_view_rect(s.view < 0 ? 0 : s.view);
        const int32_t x = s.view < 0 ? g_display.width / 2 : (r.left + r.right) / 2;
        text_at(s.text.data(), font, x, r.bottom - step * (i + 1), 1);
    }
    set_blend_table(saved);
}

// Advances every message slot once per object-animation unit.
void race_display_message_tick() { message_tick(g_display.messages); }

int32_t race_display_show_message(const char* text, int32_t duration, int32_t period, int32_t view) {
    return show_message(g_display.messages, text, duration, period, view);
}

const MessageQueue& race_display_messages() { return g_display.messages; }

}  // namespace zv
