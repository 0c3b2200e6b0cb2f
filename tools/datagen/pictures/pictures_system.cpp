// The system sheets: screen corners, the title picture, the credits logos and the loading bar.
#include <cmath>

#include "datagen/pictures/pictures.h"

namespace zv::datagen {

namespace {

// The largest lettering of `text` that fits w x h.
Canvas fit_text(const std::string& text, int32_t w, int32_t h, double slant, int32_t tracking,
                double squeeze) {
    // Tries font sizes from h down to 5 and returns the first whose lettering fits w x h. If none
    // fits, or h is 4 or less, size 4 is returned even when it is still too big.
    for (int32_t size = h; size > 4; --size) {
        Canvas m = font_text(text, size, slant, tracking, squeeze);
        if (m.width() <= w && m.height() <= h) {
            return m;
        }
    }
    return font_text(text, 4, slant, tracking, squeeze);
}

void draw_corner(Canvas& sheet, const PicRect& r, bool right, bool bottom) {
    // Black outside a quarter circle rounds the screen corner; a thin metal rim edges the arc.
    const double cx = right ? 0.0 : r.w;
    const double cy = bottom ? 0.0 : r.h;
    const double radius = r.w;
    Canvas mask(r.w, r.h);
    Canvas rim(r.w, r.h);
    mask_where(mask, [&](double x, double y) {
        return std::hypot(x - cx, y - cy) > radius;
    });
    mask_where(rim, [&](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        // The rim is a 1.6 px band just inside the arc.
        return d > radius - 1.6 && d <= radius;
    });
    paint(sheet, mask, r.x, r.y, ink(pal::kFontOutline));
    paint(sheet, rim, r.x, r.y, [&](int32_t px, int32_t py) {
        // Lit from the top-left.
        const double t = 1.0 - ((px - r.x) + (py - r.y)) / (2.0 * r.w);
        return shade_flat(pal::kRampGrey, 0.25 + 0.6 * t);
    });
}

void draw_title(Canvas& sheet, const PicRect& r) {
    // Chrome word, an underline swoosh tucked under it, speed streaks trailing to the left.
    const Canvas word = fit_text("ZENTRAVO", r.w - 12, 44, 0.24, -1, 0.78);
    const int32_t wx = r.x + (r.w - word.width()) / 2 + 2;
    const int32_t wy = r.y + 3;
    // under is the y of the swoosh baseline, 9 px below the fitted word's height.
    const double under = word.height() + 9.0;

    Canvas streaks(r.w, r.h);
    for (int i = 0; i < 4; ++i) {
        // The four streaks are spread evenly from y 8 to under - 6. Their lengths from ((i * 3) %
        // 4) are 26, 56, 46 and 36, and each starts 2 px further right.
        const double y = 8 + i * (under - 14) / 3.0;
        const double len = 26 + 10 * ((i * 3) % 4);
        mask_line(streaks, {1.0 + i * 2, y}, {1.0 + i * 2 + len, y}, 2.0);
    }
    paint(sheet, streaks, r.x, r.y, [&](int32_t px, int32_t) {
        // The streak shade brightens with x from 0.3, reaching 1.0 about 56 px in.
        return shade_flat(pal::kFontBlue, 0.3 + (px - r.x) / 80.0);
    });

    Canvas swoosh(r.w, r.h);
    std::vector<Vec2> band;
    // The band polygon walks the upper edge left to right, then the lower edge back. Its thickness
    // 1 + 5 sin(...) is about 1.75 at the start, 1.82 at the end and 6 near the middle, and it
    // spans x 6 to 212.
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        band.push_back({6 + t * 206, under + 2 - 5 * std::sin(t * 3.14159) - t * 3});
    }
    for (int i = 40; i >= 0; --i) {
        const double t = i / 40.0;
        const double thick = 1.0 + 5.0 * std::sin(t * 3.14159 * 0.9 + 0.15);
        band.push_back({6 + t * 206, under + 2 - 5 * std::sin(t * 3.14159) - t * 3 + thick});
    }
    mask_polygon(swoosh, band);
    paint(sheet, dilate(swoosh, 1), r.x, r.y, ink(pal::kFontOutline));
    paint(sheet, swoosh, r.x, r.y, [&](int32_t px, int32_t py) {
        // Red, orange and yellow are laid along x, reaching the end of the strip near 215 px.
        return shade(strip_of(pal::kFontRed) + strip_of(pal::kRampOrange, 5, 7) +
                         strip_of(pal::kRampYellow, 5, 7),
                     (px - r.x) / 215.0, px, py);
    });
    // Painted last so the chrome word covers the streaks and the swoosh.
    paint_chrome(sheet, word, wx, wy, 2);
}

void draw_studio_logo(Canvas& sheet, const PicRect& r) {
    // A wide plate with the studio name; a ring emblem to the left.
    Canvas plate(r.w, r.h);
    // The plate is inset 8 px top and bottom. The outline is dilated from it before paint_plate
    // shades it.
    mask_round_rect(plate, 1, 8, r.w - 2, r.h - 16, 9);
    paint(sheet, dilate(plate, 1), r.x, r.y, ink(pal::kFontOutline));
    paint_plate(sheet, plate, r.x, r.y, pal::kRampBlue, 0.55, 0.1);

    Canvas ring(r.w, r.h);
    // An angle span of -3.2 to 3.2 is just over a full turn, so the arc closes into a ring between
    // radii 13 and 21 around (31, 29).
    mask_arc(ring, 31, 29, 13, 21, -3.2, 3.2);
    Canvas core(r.w, r.h);
    mask_ellipse(core, 31, 29, 8, 8);
    paint(sheet, dilate(ring, 1), r.x, r.y, ink(pal::kFontOutline));
    paint(sheet, ring, r.x, r.y, vertical(pal::kFontGold, r.y + 8, 42, 1.0, 0.1));
    paint(sheet, core, r.x, r.y, vertical(pal::kFontRed, r.y + 21, 16, 1.0, 0.3));

    const Canvas name = fit_text("QUORVATH", r.w - 70, 28, 0.0, 3, 1.0);
    // The name is centred in the area from x 60, which is r.w - 66 wide, to the right of the ring.
    paint_lettering(sheet, name, r.x + 60 + (r.w - 66 - name.width()) / 2,
                    r.y + (r.h - name.height()) / 2, pal::kFontWhite, 1);
}

void draw_engine_logo(Canvas& sheet, const PicRect& r) {
    // A round badge: a fin cutting a wave, the engine name below.
    Canvas disc(r.w, r.h);
    // The badge is a disc of radius 38 at (w/2, 40). Its outline is dilated 2 px.
    mask_ellipse(disc, r.w / 2.0, 40, 38, 38);
    paint(sheet, dilate(disc, 2), r.x, r.y, ink(pal::kFontOutline));
    paint(sheet, disc, r.x, r.y, vertical(pal::kFontBlue, r.y + 2, 78, 1.0, 0.1));

    Canvas sea(r.w, r.h), crest(r.w, r.h);
    mask_where(sea, [&](double x, double y) {
        const double dx = x - r.w / 2.0, dy = y - 40;
        // The sea is the part of the disc, at radius 37, below a wavy line near y 50.
        return dx * dx + dy * dy <= 37 * 37 && y > 50 + 2.5 * std::sin(x * 0.3);
    });
    mask_where(crest, [&](double x, double y) {
        const double dx = x - r.w / 2.0, dy = y - 40;
        const double w1 = 50 + 2.5 * std::sin(x * 0.3), w2 = 60 + 2.0 * std::sin(x * 0.3 + 1.5);
        // The crests are two thin wave lines near y 50 and y 60, clipped to radius 36. They are
        // painted after the fin so they run across it.
        return dx * dx + dy * dy <= 36 * 36 && (std::abs(y - w1) < 1.0 || std::abs(y - w2) < 0.8);
    });
    paint(sheet, sea, r.x, r.y, vertical(pal::kRampBlue, r.y + 48, 30, 0.55, 0.05));

    // The fin: a swept leading edge and a hollow trailing edge, both quadratic curves.
    Canvas fin(r.w, r.h);
    std::vector<Vec2> outline;
    // Appends 17 points of a quadratic Bezier from a to b with control point c. The second curve
    // starts where the first ends, so (78, 10) appears twice in the outline.
    auto curve = [&](Vec2 a, Vec2 c, Vec2 b) {
        for (int i = 0; i <= 16; ++i) {
            const double t = i / 16.0, u = 1 - t;
            outline.push_back({u * u * a.x + 2 * u * t * c.x + t * t * b.x,
                               u * u * a.y + 2 * u * t * c.y + t * t * b.y});
        }
    };
    curve({40, 54}, {52, 30}, {78, 10});
    curve({78, 10}, {64, 34}, {86, 54});
    mask_polygon(fin, outline);
    paint(sheet, dilate(fin, 1), r.x, r.y, ink(pal::kFontOutline));
    paint(sheet, fin, r.x, r.y, vertical(strip_of(pal::kRampGrey, 0, 4), r.y + 10, 44, 0.1, 0.8));
    paint(sheet, edge(fin, -1, 0), r.x, r.y, ink(pal::kWhite));
    paint(sheet, crest, r.x, r.y, ink(pal::kPaleCyan));

    const Canvas name = fit_text("ORKA 2", r.w - 8, 20, 0.15, 2, 1.0);
    paint_chrome(sheet, name, r.x + (r.w - name.width()) / 2, r.y + r.h - name.height() - 4, 1);
}

}  // namespace

// Fills the four screen corners, where the flags pick which rect corner the circle centre leaves
// out. Then draws the title and the two credits logos.
Canvas draw_system_sheet() {
    Canvas sheet(kPictureFiles[kPicSystem].width, kPictureFiles[kPicSystem].height);
    draw_corner(sheet, kSystemSprites[kSysCornerTopLeft], false, false);
    draw_corner(sheet, kSystemSprites[kSysCornerTopRight], true, false);
    draw_corner(sheet, kSystemSprites[kSysCornerBottomLeft], false, true);
    draw_corner(sheet, kSystemSprites[kSysCornerBottomRight], true, true);
    draw_title(sheet, kSystemSprites[kSysTitle]);
    draw_studio_logo(sheet, kCreditsLogos[0]);
    draw_engine_logo(sheet, kCreditsLogos[1]);
    return sheet;
}

Canvas draw_loading_strips() {
    // Lit strip: warm glass with bright chevrons; dim strip: cool glass with faint chevrons. Both
    // repeat every kLoadingStripPeriod columns.
    Canvas sheet(kPictureFiles[kPicSystem2].width, kPictureFiles[kPicSystem2].height);
    auto strip = [&](const PicRect& r, bool lit) {
        for (int32_t y = 0; y < r.h; ++y) {
            for (int32_t x = 0; x < r.w; ++x) {
                // fold mirrors y about the middle row. Subtracting it from x slants the stripes
                // one way in the top half and the other way in the bottom, so they meet as
                // chevrons.
                const int32_t fold = y < r.h / 2 ? y : r.h - 1 - y;
                // Adding 2 * kLoadingStripPeriod keeps the left operand of % from going negative
                // where fold is larger than x.
                const int32_t phase = (x - fold + 2 * kLoadingStripPeriod) % kLoadingStripPeriod;
                const bool chevron = phase < kLoadingStripPeriod / 2;
                const bool rim = y == 0 || y == r.h - 1;
                // glow is near 1 on the middle rows and falls toward the top and bottom. For r.h =
                // 8 it is 0.125 at y 0 and 0.875 at y 3.
                const double glow = 1.0 - std::abs(y - (r.h - 1) / 2.0) / (r.h / 2.0);
                uint8_t c;
                if (lit) {
                    c = rim ? ink(pal::kPanelBandEdge)
                            : shade_flat(pal::kRampWarmGlass, chevron ? 0.5 + 0.5 * glow : 0.2 + 0.4 * glow);
                } else {
                    c = rim ? ink(pal::kRampCoolGlass.at(10))
                            : shade_flat(pal::kRampCoolGlass, chevron ? 0.15 + 0.25 * glow : 0.05 + 0.2 * glow);
                }
                sheet.set(r.x + x, r.y + y, c);
            }
        }
    };
    strip(kLoadingBarLit, true);
    strip(kLoadingBarDim, false);
    return sheet;
}

}  // namespace zv::datagen
