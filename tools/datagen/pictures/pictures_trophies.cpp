// The trophy sheet: gold, silver and bronze cups, the pursue bar with its car markers, leader
// mark and drop-out digits, and the restart and retry icons.
#include <algorithm>
#include <cmath>

#include "datagen/pictures/pictures.h"

namespace zv::datagen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Polished metal across a round body: dark edges, a bright streak left of the middle.
uint8_t metal(const Strip& strip, double u, int32_t x, int32_t y) {
    // streak is a Gaussian bump at u 0.32 and body a sine across the clamped u. At u 0.32, 0.8 ×
    // 0.714 + 0.6 = 1.17, capped to 1. At u 0, about 0.2.
    const double streak = std::exp(-std::pow((u - 0.32) / 0.12, 2.0));
    const double body = 0.25 + 0.55 * std::sin(std::clamp(u, 0.0, 1.0) * kPi);
    return shade(strip, std::min(1.0, body * 0.8 + streak * 0.6), x, y);
}

Canvas draw_trophy(const Strip& strip, int place) {
    const int32_t w = kTrophyWidth, h = kTrophyHeight;
    Canvas c(w, h);
    const double cx = w / 2.0;
    // Bowl: wide at the top, rounding into the stem.
    Canvas bowl(w, h), handles(w, h), stem(w, h), foot(w, h), plinth(w, h);
    // The shape masks use fixed pixel coordinates: bowl y 8..44, stem 43..62, foot at 63 and
    // plinth 66..87.
    mask_where(bowl, [&](double x, double y) {
        if (y < 8 || y > 44) {
            return false;
        }
        const double t = (y - 8) / 36.0;
        // The half-width is 23 at the top (t 0), about 21.6 at t 0.5 and 2 at the bottom (t 1), so
        // the bowl rounds into the stem.
        const double half = 21.0 * std::sqrt(std::max(0.0, 1.0 - t * t * t)) + 2.0;
        return std::abs(x - cx) <= half;
    });
    // Each handle is a ring between radii 5 and 9, centred on a rim edge at y 20, covering only
    // the half that faces away from the bowl.
    mask_arc(handles, cx - 21, 20, 5, 9, kPi * 0.45, kPi * 1.55);
    mask_arc(handles, cx + 21, 20, 5, 9, -kPi * 0.55, kPi * 0.55);
    mask_where(stem, [&](double x, double y) {
        if (y < 43 || y > 62) {
            return false;
        }
        // The half-width is 6.2 at y 43, where the extra term flares it into the bowl, about 3 at
        // y 47 and 8 at y 62, widening into the foot.
        const double half = 3.0 + 5.0 * std::pow((y - 43) / 19.0, 3.0) + (y < 47 ? (47 - y) * 0.8 : 0);
        return std::abs(x - cx) <= half;
    });
    mask_ellipse(foot, cx, 63, 16, 4);
    mask_round_rect(plinth, cx - 22, 66, 44, 21, 2);

    Canvas cup = bowl;
    cup.blit(handles, 0, 0);
    cup.blit(stem, 0, 0);
    cup.blit(foot, 0, 0);
    Canvas all = cup;
    all.blit(plinth, 0, 0);
    // One outline is dilated from the union of all parts, so the shapes join without inner
    // outlines.
    paint(c, dilate(all, 1), 0, 0, ink(pal::kFontOutline));

    // Plinth: dark lacquer with a small metal plate showing the place.
    paint(c, plinth, 0, 0, vertical(strip_of(pal::kRampGrey, 0, 3), 66, 21, 0.9, 0.1));
    paint(c, edge(plinth, 0, -1), 0, 0, ink(pal::kRampGrey.at(4)));
    Canvas plate(w, h);
    mask_round_rect(plate, cx - 10, 70, 20, 13, 1.5);
    paint(c, plate, 0, 0, [&](int32_t x, int32_t y) { return metal(strip, (x - (cx - 10)) / 20.0, x, y); });
    const Canvas digit = pixel_text(std::to_string(place), 1);
    paint(c, digit, static_cast<int32_t>(cx) - digit.width() / 2, 73, ink(pal::kFontOutline));

    paint(c, cup, 0, 0, [&](int32_t x, int32_t y) {
        // The bowl's light sweep spans the 46 px rim width. Below y 44 the stem and foot use a 32
        // px span, so they get their own full highlight.
        double u = (x + 0.5 - (cx - 23)) / 46.0;
        if (y > 44) {
            u = (x + 0.5 - (cx - 16)) / 32.0;
        }
        return metal(strip, u, x, y);
    });
    // Rim of the bowl and a star embossed on it.
    Canvas rim(w, h);
    mask_ellipse(rim, cx, 9, 23, 3);
    paint(c, rim, 0, 0, [&](int32_t x, int32_t y) { return metal(strip, (x - (cx - 23)) / 46.0 * 0.8 + 0.2, x, y); });
    Canvas mouth(w, h);
    mask_ellipse(mouth, cx, 9, 19, 1.6);
    paint(c, mouth, 0, 0, strip[1]);
    Canvas star(w, h);
    std::vector<Vec2> pts;
    // Ten points alternate between radius 8.5 and 3.6 in 36-degree steps, starting straight up,
    // around (cx, 26).
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5;
        const double r = i % 2 == 0 ? 8.5 : 3.6;
        pts.push_back({cx + r * std::cos(a), 26 + r * std::sin(a)});
    }
    mask_polygon(star, pts);
    paint(c, star, 0, 0, strip.back());
    paint(c, edge(star, 1, 1), 0, 0, strip[strip.size() / 3]);
    // Sparkles.
    c.set(static_cast<int32_t>(cx) - 12, 15, ink(pal::kWhite));
    c.set(static_cast<int32_t>(cx) - 13, 15, ink(pal::kWhite));
    c.set(static_cast<int32_t>(cx) - 12, 14, ink(pal::kWhite));
    c.set(static_cast<int32_t>(cx) - 12, 16, ink(pal::kWhite));
    return c;
}

// The rail the pursue markers climb: finish chequer at the top, marks every tenth.
Canvas draw_bar(int32_t w, int32_t h) {
    Canvas c(w, h);
    Canvas rail(w, h);
    mask_round_rect(rail, 0, 0, w, h, 3);
    // The rail gets shade 0.42 at the left column, falling to 0.12 at the right.
    paint(c, rail, 0, 0, [&](int32_t x, int32_t y) { return shade(cool_glass(), 0.12 + 0.3 * (1.0 - x / (w - 1.0)), x, y); });
    paint(c, border(rail), 0, 0, ink(pal::kRampGrey.at(5)));
    paint(c, edge(rail, 1, 0), 0, 0, ink(pal::kRampGrey.at(2)));
    // Rows 2..7 form a chequer of 2 x 2 squares.
    for (int32_t y = 2; y < 8; ++y) {
        for (int32_t x = 2; x < w - 2; ++x) {
            c.set(x, y, ((x / 2 + y / 2) % 2) ? ink(pal::kWhite) : ink(pal::kFontOutline));
        }
    }
    // Nine marks at y = 8 + (h - 10) * i / 10. For h 110 that is 18, 28, ..., 98. They use the
    // third-brightest cool-glass colour.
    for (int i = 1; i < 10; ++i) {
        const int32_t y = 8 + (h - 10) * i / 10;
        c.fill_rect(2, y, w - 4, 1, cool_glass()[cool_glass().size() - 3]);
    }
    return c;
}

// Side view of a small car in the model's colour.
Canvas draw_marker(int model) {
    const int32_t w = kPursueMarkerWidth, h = kPursueMarkerHeight;
    // One ramp per model, indexed by model, so model must be below kPursueMarkerCount.
    const Ramp body[kPursueMarkerCount] = {
        pal::kRampRed,   pal::kRampOrange, pal::kRampYellow, pal::kRampBlue,
        pal::kRampGreen, pal::kFontGold,   pal::kRampGrey,   pal::kRampPurple,
        pal::kRampTan,   pal::kFontBlue,   pal::kFontWhite,
    };
    Canvas c(w, h);
    Canvas shell(w, h), wheels(w, h);
    mask_round_rect(shell, 0, 2.5, w, 4.5, 1.2);
    mask_polygon(shell, {{3.5, 3}, {5.5, 0}, {10.5, 0}, {13, 3}});
    mask_ellipse(wheels, 4, 7, 2, 2);
    mask_ellipse(wheels, 12, 7, 2, 2);
    Canvas all = shell;
    all.blit(wheels, 0, 0);
    paint(c, all, 0, 0, ink(pal::kFontOutline));
    // The paint is the shell minus its border, so the outline colour stays as a one-pixel rim. The
    // wheels keep the outline colour apart from the grey hub pixels.
    Canvas paintwork = subtract(shell, border(shell));
    paint(c, paintwork, 0, 0, vertical(body[model], 1, 6, 1.0, 0.4));
    c.fill_rect(6, 1, 2, 2, ink(pal::kPaleCyan));
    c.fill_rect(9, 1, 2, 2, ink(pal::kPaleCyan));
    c.set(4, 7, ink(pal::kRampGrey.at(5)));
    c.set(12, 7, ink(pal::kRampGrey.at(5)));
    return c;
}

Canvas draw_crown() {
    Canvas c(12, 9);
    Canvas m(12, 9);
    // Three points over a flat base. The border is orange and one red pixel is the jewel.
    mask_polygon(m, {{0.5, 8.5}, {0.5, 1.5}, {3.5, 4.5}, {6, 0.5}, {8.5, 4.5}, {11.5, 1.5}, {11.5, 8.5}});
    paint(c, m, 0, 0, vertical(pal::kFontGold, 0, 9, 1.0, 0.2));
    paint(c, border(m), 0, 0, ink(pal::kRampOrange.at(1)));
    c.set(6, 5, ink(pal::kRampRed.at(5)));
    return c;
}

Canvas draw_digit_plate(int digit) {
    const int32_t w = kDropDigitWidth, h = kDropDigitHeight;
    Canvas c(w, h);
    Canvas plate(w, h);
    mask_round_rect(plate, 0, 0, w, h, 3);
    paint(c, plate, 0, 0, vertical(strip_of(pal::kFontRed, 1, 6), 0, h, 1.0, 0.1));
    paint(c, border(plate), 0, 0, ink(pal::kFontOutline));
    paint(c, edge(plate, 0, -1), 0, 0, ink(pal::kFontRed.last()));
    const Canvas t = font_text(std::to_string(digit), 12);
    // The digit is centred. A shadow offset by (1, 1) in outline colour goes under the white
    // digit.
    paint(c, shifted(t, 1, 1), (w - t.width()) / 2, (h - t.height()) / 2, ink(pal::kFontOutline));
    paint(c, t, (w - t.width()) / 2, (h - t.height()) / 2, ink(pal::kWhite));
    return c;
}

// A circular arrow; `flip` turns it the other way round.
Canvas draw_cycle_icon(Ramp ramp, bool flip) {
    Canvas c(12, 12);
    Canvas m(12, 12);
    // The ring spans 1.6 pi between radii 2.6 and 5.4, leaving a gap. The triangle at the top
    // right is the arrow head.
    mask_arc(m, 6, 6, 2.6, 5.4, -kPi * 0.35, kPi * 1.25);
    mask_polygon(m, {{7.0, 0.0}, {11.6, 2.8}, {7.0, 5.6}});
    if (flip) {
        Canvas f(12, 12);
        for (int32_t y = 0; y < 12; ++y) {
            for (int32_t x = 0; x < 12; ++x) {
                // Flipping maps column x to 11 - x before framing, so the outline follows the
                // flipped shape.
                f.set(11 - x, y, m.at(x, y));
            }
        }
        m = f;
    }
    // The 1 px margin gives the dilation room. The result is painted at (-1, -1) to line up with
    // the 12 x 12 mask.
    Canvas framed(14, 14);
    framed.blit(m, 1, 1);
    paint(c, dilate(framed, 1), -1, -1, ink(pal::kFontOutline));
    paint(c, m, 0, 0, vertical(ramp, 0, 12, 1.0, 0.35));
    return c;
}

}  // namespace

Canvas draw_trophy_sheet() {
    Canvas sheet(kPictureFiles[kPicTrophies].width, kPictureFiles[kPicTrophies].height);
    const Strip gold = strip_of(pal::kFontGold) + Strip{ink(pal::kWhite)};
    const Strip silver = strip_of(pal::kRampGrey, 1, 7) + Strip{ink(pal::kWhite)};
    const Strip bronze = strip_of(pal::kRampOrange, 0, 4) + strip_of(pal::kRampTan, 2, 4) +
                         Strip{ink(pal::kRampOrange.at(7))};
    // Each piece is cropped from its top-left to its rect's size, then copied to the rect's
    // origin.
    auto put = [&](TrophySheetRect entry, const Canvas& piece) {
        const PicRect& r = kTrophySheet[entry];
        sheet.blit(piece.crop(0, 0, r.w, r.h), r.x, r.y, false);
    };
    put(kTrophyGold, draw_trophy(gold, 1));
    put(kTrophySilver, draw_trophy(silver, 2));
    put(kTrophyBronze, draw_trophy(bronze, 3));
    put(kPursueBarSmall, draw_bar(kTrophySheet[kPursueBarSmall].w, kTrophySheet[kPursueBarSmall].h));
    put(kPursueBarTall, draw_bar(kTrophySheet[kPursueBarTall].w, kTrophySheet[kPursueBarTall].h));
    put(kLeaderMark, draw_crown());
    put(kRestartIcon, draw_cycle_icon(pal::kFontBlue, false));
    put(kRetryIcon, draw_cycle_icon(pal::kFontGold, true));
    // Marker and drop-digit rects are consecutive enum values from kPursueMarker0 and kDropDigit0.
    // Drop digit i shows the number i.
    for (int i = 0; i < kPursueMarkerCount; ++i) {
        put(static_cast<TrophySheetRect>(kPursueMarker0 + i), draw_marker(i));
    }
    for (int i = 0; i < kDropDigitCount; ++i) {
        put(static_cast<TrophySheetRect>(kDropDigit0 + i), draw_digit_plate(i));
    }
    return sheet;
}

}  // namespace zv::datagen
