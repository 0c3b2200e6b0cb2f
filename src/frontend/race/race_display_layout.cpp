/*
 * Works out the in-race display's layout and gauge values as plain functions. Most of them compute
 * their answer from their arguments and the header's factor tables, looked up by a resolution or
 * view-shrink index clamped to each table's range. The gauge steppers (gear, needle, wrong-way)
 * take last frame's value and return the next one, so the caller keeps that state. The message
 * functions change a caller-owned MessageQueue in place: show_message fills a slot, message_tick
 * ages the slots once per unit, and message_visible decides blinking at draw time.
 */
#include "frontend/race/race_display_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zv {

std::array<ViewRect, 2> view_rects(int32_t W, int32_t H, int32_t shrink, bool split) {
    // The shrink is clamped so that it can index the four-entry factor tables. An out-of-range
    // value acts as the nearest of 0 or 3.
    shrink = std::clamp(shrink, 0, kViewShrinkCount - 1);
    int32_t w = static_cast<int32_t>(W * kViewWidthFactor[static_cast<size_t>(shrink)]);
    const int32_t h = static_cast<int32_t>(H * kViewHeightFactor[static_cast<size_t>(shrink)]);
    // Both views share one centred top and bottom; only their left and right edges differ.
    // Example: H 480 at shrink 3 gives h 398, so top 41 and bottom 439.
    const int32_t top = H / 2 - h / 2;
    const int32_t bottom = H / 2 + h / 2;
    if (!split) {
        // Without split screen both entries hold the same centred rectangle, so callers can always
        // read index 1.
        const ViewRect r{W / 2 - w / 2, top, W / 2 + w / 2, bottom};
        return {r, r};
    }
    // Each player gets half of the shrunk width, centred on a quarter of the screen. Example: W
    // 640 at shrink 1 gives w 512 and then 256, with q 160. Player 1 gets 353-608 and player 2
    // gets 32-287, so a column of pixels stays between the halves.
    w /= 2;
    const int32_t q = W / 4;
    return {ViewRect{3 * q - w / 2 + 1, top, 3 * q + w / 2, bottom}, ViewRect{q - w / 2, top, q - 1 + w / 2, bottom}};
}

int32_t overlay_set_for(int32_t resolution, int32_t shrink, bool split) {
    static constexpr std::array<int32_t, 24> kSets = {
        1, 0, 0, 0, 0, 0, 0, 0,  // 320 x 200
        2, 1, 1, 1, 1, 1, 1, 0,  // 640 x 480
        2, 1, 1, 1, 1, 1, 1, 0,  // 800 x 600
    };
    // Each resolution owns a row of 8 entries, laid out as 4 shrinks times (full, split). Example:
    // resolution 1, shrink 3, split gives 1 + 6 + 8 = 15, so set 0. At resolution 0, only shrink 0
    // without split gets set 1.
    const int32_t i = (split ? 1 : 0) + 2 * std::clamp(shrink, 0, 3) + 8 * std::clamp(resolution, 0, 2);
    return kSets[static_cast<size_t>(i)];
}

Projection projection_for(int32_t resolution) {
    // Resolutions 1 and 2 have their own values; every other index, including out-of-range ones,
    // gets the 320 x 200 values.
    switch (resolution) {
        case 1: return {425, 425, 10};
        case 2: return {550, 550, 10};
        default: return {200, 164, 25};
    }
}

SpriteScales sprite_scales_for(int32_t resolution) {
    static constexpr std::array<std::array<int32_t, 2>, kResolutionCount> kScreens = {{{320, 200}, {640, 480}, {800, 600}}};
    // An out-of-range resolution is clamped to the nearest screen size, not refused.
    const auto& screen = kScreens[static_cast<size_t>(std::clamp(resolution, 0, kResolutionCount - 1))];
    // The casts truncate. Example: resolution 1 gives x = 640 x 204.796875 = 131070, twice the 320
    // x 200 value.
    return {static_cast<int32_t>(screen[0] * 204.796875), static_cast<int32_t>(screen[1] * 327.675)};
}

std::string format_race_time(double seconds) {
    // Written as !(seconds > 0) so that NaN as well as negative or zero times show as 00:00:00.
    if (!(seconds > 0)) {
        seconds = 0;
    }
    // Only the minutes are capped. The seconds come from fmod, so past 99 minutes the seconds
    // still run. Example: 125.5 gives minutes 2, rest 5.5, secs 5 and hundredths 50, shown as
    // "02:05:50".
    const int32_t minutes = std::min(99, static_cast<int32_t>(seconds / 60));
    const double rest = std::fmod(seconds, 60.0);
    const int32_t secs = static_cast<int32_t>(rest);
    const int32_t hundredths = static_cast<int32_t>((rest - secs) * 100);
    char text[40];
    // "%.2d" pads each field to at least two digits.
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", minutes, secs, hundredths);
    return text;
}

int32_t sign_picture(int32_t sign, Difficulty difficulty) {
    // Signs below 1 mean no sign; signs above 16 use picture 16's slot.
    if (sign < 1) {
        return -1;
    }
    const int32_t k = std::min(sign, 16);
    // Example: sign 3 gives k 3, so picture 35 normally and, through the mirror table's swap, 36
    // in MIRROR.
    int32_t m = k - 1;
    if (difficulty == kMirror) {
        // The table swaps the pairs 0/1, 2/3, 4/5, 6/7 and 10/11; entries 8, 9 and 12-15 stay the
        // same when mirrored.
        static constexpr std::array<int32_t, 16> kMirrored = {1, 0, 3, 2, 5, 4, 7, 6, 8, 9, 11, 10, 12, 13, 14, 15};
        m = kMirrored[static_cast<size_t>(k - 1)];
    }
    return 33 + m;
}

bool boost_lamp_b(double charge, int32_t mode, int32_t counter) {
    // With a nonzero mode or a charge under 20, the lamps alternate every frame on the counter's
    // lowest bit.
    if (mode != 0 || charge < 20) {
        return (counter & 1) != 0;
    }
    // A charge from 20 up to 100 holds lamp A steady.
    if (charge < 100) {
        return false;
    }
    // A full charge shows lamp B for 7 frames out of each 15 (counter % 15 from 0 to 6).
    return counter % 15 < 7;
}

double gear_display_step(double value, int32_t gear, double dt) {
    // Example: value 6, gear 2 (target 8), dt 1 gives 6.5. The min and max stop it on the target
    // instead of overshooting.
    const double target = 4.0 * gear;
    const double step = 0.5 * dt;
    if (value < target) {
        return std::min(target, value + step);
    }
    return std::max(target, value - step);
}

double needle_step(double angle, double rpm) {
    // Example: angle 0 at rpm 100 aims at 270 and moves by 67.5 this frame. Only the top is
    // clamped.
    angle += (rpm * 2.7 - angle) * 0.25;
    return std::min(angle, 270.0);
}

double wrong_way_step(double counter, double car_heading, double section_heading, double dt) {
    // Converts the heading difference from radians to degrees. fmod keeps the sign of its input,
    // so a negative result is moved into 0-360.
    double d = std::fmod((car_heading - section_heading) * 57.295779513082323, 360.0);
    if (d < 0) {
        d += 360;
    }
    // The bounds are strict, so exactly 120 or 240 degrees counts as the right way. Example: a
    // difference of pi gives 180, so the counter grows by dt up to 120.
    if (d > 120 && d < 240) {
        return std::min(120.0, counter + dt);
    }
    // A counter already at or below zero is returned unchanged; a positive one falls by dt, but
    // not below 0.
    return counter > 0 ? std::max(0.0, counter - dt) : counter;
}

int32_t show_message(MessageQueue& queue, const char* text, int32_t duration, int32_t period, int32_t view) {
    // Takes the first inactive slot in index order; active slots are never replaced.
    for (size_t i = 0; i < queue.size(); ++i) {
        MessageSlot& s = queue[i];
        if (s.active) {
            continue;
        }
        // Resetting the whole slot clears the counter left over from the slot's last message.
        s = MessageSlot{};
        s.active = true;
        // snprintf cuts the text to the slot's 100 characters and always ends it with a
        // terminating zero.
        std::snprintf(s.text.data(), s.text.size(), "%s", text);
        s.duration = duration;
        s.period = period;
        s.view = view;
        return static_cast<int32_t>(i);
    }
    return -1;
}

void message_tick(MessageQueue& queue) {
    for (MessageSlot& s : queue) {
        // The counter is incremented before the comparison. Example: with duration 3, counts 1-3
        // stay active and the fourth tick frees the slot.
        if (s.active && ++s.counter > s.duration) {
            s.active = false;
        }
    }
}

bool message_visible(const MessageSlot& s) {
    // A period of 0 or less means steady. Otherwise the message blinks: with period 5, counter %
    // 10 from 0 to 5 shows and 6-9 hides, so it is on one step longer than off.
    return s.active && (s.period <= 0 || s.counter % (2 * s.period) <= s.period);
}

}  // namespace zv
