// Fourth and last films: the title flies together over a light grid, flashes, and finally stands
// over the dusk road.
#include <vector>

#include "datagen/films/film_common.h"

namespace zv::datagen {

namespace {

// Palette plan shared by both title films.
constexpr int kSkyFirst = 16;      // 24: top to horizon
constexpr int kGlowFirst = 40;     // 8: horizon glow / sun
constexpr int kFloorFirst = 48;    // 8: floor, far to near
constexpr int kGridFirst = 56;     // 8: grid lines, far to near
constexpr int kChromeUpper = 64;   // 16
constexpr int kChromeLower = 80;   // 16
constexpr uint8_t kOutline = 96;
constexpr uint8_t kShadow = 97;
constexpr int kBarFirst = 100;     // 8: the red bar under the title

// Both title films share these chrome, outline and shadow entries.
constexpr TitleColours kChrome{kChromeUpper, kChromeLower, kOutline, kShadow};

// Row 132 divides the sky above from the floor below.
constexpr float kHorizon = 132.0f;

// Dusk builds its sky from two 12-entry halves and uses the glow ramp for the sun. Night uses it
// for the band above the horizon. Chrome, outline, bar and sparkle entries are the same in both
// palettes.
CdpPalette title_palette(bool dusk) {
    CdpPalette p = film_base_palette();
    if (dusk) {
        set_ramp(p, kSkyFirst, 12, {6, 4, 30}, {70, 20, 90});
        set_ramp(p, kSkyFirst + 12, 12, {90, 26, 96}, {250, 130, 84});
        set_ramp(p, kGlowFirst, 8, {255, 120, 60}, {255, 240, 170});
        set_ramp(p, kFloorFirst, 8, {60, 24, 60}, {14, 8, 24});
        set_ramp(p, kGridFirst, 8, {150, 60, 110}, {255, 150, 120});
    } else {
        set_ramp(p, kSkyFirst, 24, {0, 0, 6}, {34, 10, 62});
        set_ramp(p, kGlowFirst, 8, {70, 20, 100}, {255, 120, 210});
        set_ramp(p, kFloorFirst, 8, {26, 8, 46}, {6, 2, 16});
        set_ramp(p, kGridFirst, 8, {40, 50, 120}, {90, 230, 255});
    }
    set_ramp(p, kChromeUpper, 16, {16, 30, 96}, {226, 240, 255});
    set_ramp(p, kChromeLower, 16, {44, 22, 10}, {255, 226, 150});
    set_colour(p, kOutline, {4, 4, 14});
    set_colour(p, kShadow, {10, 6, 24});
    set_ramp(p, kBarFirst, 8, {90, 4, 10}, {255, 90, 60});
    set_ramp(p, kSparkleFirst, kSparkleCount, {150, 190, 255}, {255, 255, 255});
    return p;
}

// The title centred on column 160 and on row centre_y.
Lettering title_lettering(float scale = 4.6f, float centre_y = 74.4f) {
    Lettering l;
    l.scale = scale;
    l.slant = 0.3f;
    l.gap = 1.2f;
    // The word is centred across the canvas, and the glyph block is centred on centre_y.
    l.x = (kCdpWidth - lettering_width(kTitle, l)) * 0.5f;
    l.y = centre_y - kGlyphHeight * scale * 0.5f;
    return l;
}

Canvas sky(bool dusk) {
    Canvas c;
    const int horizon = static_cast<int>(kHorizon);
    for (int y = 0; y < horizon; ++y) {
        for (int x = 0; x < kCdpWidth; ++x) {
            // t runs from 0 at the top to nearly 1 at the horizon. At night, rows from 114 to 131
            // (t > 0.86) use the glow ramp.
            const float t = static_cast<float>(y) / kHorizon;
            c.px[static_cast<size_t>(y) * kCdpWidth + x] = t > 0.86f && !dusk
                                                                 ? ramp_index(kGlowFirst, 8, (t - 0.86f) / 0.14f, x, y)
                                                                 : ramp_index(kSkyFirst, 24, std::pow(t, 1.3f), x, y);
        }
    }
    if (dusk) {
        fill_ellipse(c, 160.0f, kHorizon, 44.0f, 44.0f, [&](int x, int y) -> uint8_t {
            // Below row 110, gaps open where (y−110) mod 6 is below 1 + (y−110)/8, so the gaps
            // widen downward: one row at 110 and 116, two at 122–123, three at 128–130. A gap
            // returns the sky pixel already there.
            const int slat = static_cast<int>(kHorizon) - 22 - y;
            if (slat < 0 && (-slat) % 6 < 1 + (-slat) / 8) {
                return c.at(x, y);
            }
            // The sun is brightest at the horizon (1 at row 132) and falls to 0 at its top, row
            // 88.
            return ramp_index(kGlowFirst, 8, 1.0f - (kHorizon - static_cast<float>(y)) / 44.0f, x, y);
        });
    }
    return c;
}

// A floor of light lines running to the vanishing point, with cross lines moving towards us.
void draw_floor(Canvas& c, float travel) {
    const int horizon = static_cast<int>(kHorizon);
    for (int y = horizon; y < kCdpHeight; ++y) {
        // Depth falls with distance below the horizon: 200 at row 132 and about 1.48 at row 199.
        // Shade is 0 for depth 32 or more and reaches 7 near the bottom.
        const float depth = 100.0f / (static_cast<float>(y) + 0.5f - kHorizon);
        const int shade = std::clamp(static_cast<int>(8.0f - depth * 0.25f), 0, 7);
        c.span(0, kCdpWidth, y, static_cast<uint8_t>(kFloorFirst + shade));
        // Cross lines a fixed depth thick, but never thinner than a row.
        const float cross = std::fmod(depth + travel, 4.0f);
        if (cross < std::max(0.06f, 0.012f * depth * depth)) {
            c.span(0, kCdpWidth, y, static_cast<uint8_t>(kGridFirst + shade));
        }
    }
    // The 25 radial lines start about 2 pixels apart at the horizon and fan out toward the bottom
    // edge.
    for (int k = -12; k <= 12; ++k) {
        const float spread = static_cast<float>(k) * 34.0f;
        c.line(160.0f + spread * 0.06f, kHorizon, 160.0f + spread * (kCdpHeight - kHorizon) / 22.0f, kCdpHeight + 0.0f,
               static_cast<uint8_t>(kGridFirst + 5));
    }
}

void draw_bar(Canvas& c, float amount, float y) {
    if (amount <= 0.0f) {
        return;
    }
    // The bar is a 5-row parallelogram 264·amount wide, its top edge shifted 5 pixels right,
    // shading from 1 at the top to 0.3 at the bottom.
    const float half = 132.0f * amount;
    fill_polygon(c, {{160.0f - half + 5.0f, y}, {160.0f + half + 5.0f, y}, {160.0f + half, y + 5.0f}, {160.0f - half, y + 5.0f}},
                 [&](int x, int py) { return ramp_index(kBarFirst, 8, 1.0f - (static_cast<float>(py) - y) / 5.0f * 0.7f, x, py); });
}

}  // namespace

Bytes make_title_film() {
    constexpr int kFrames = 100;
    // Sequence 4 uses the night palette and opens with black lead-in frames.
    FilmRecorder film(title_palette(false), 4);
    const Canvas backdrop = sky(false);
    const Lettering lettering = title_lettering();
    Canvas frame;
    for (int f = 0; f < kFrames; ++f) {
        const float ff = static_cast<float>(f);
        if (film.lead_in(f, frame, kBlack)) {
            continue;
        }
        frame = backdrop;
        draw_floor(frame, ff * 0.35f);
        // The letters drop in one after another, each shrinking from a large blur into place.
        LetterPose poses[kTitleLetters];
        for (int i = 0; i < kTitleLetters; ++i) {
            // Letter i starts at frame 6+4i, so the last letter (i = 7) starts at 34 and lands at
            // 43. Zoom falls from 5 to 1 and the drop from −40 to 0.
            const float start = 6.0f + static_cast<float>(i) * 4.0f;
            const float p = phase(ff, start, start + 9.0f);
            poses[i].visible = ff >= start;
            poses[i].zoom = 1.0f + 4.0f * (1.0f - p) * (1.0f - p);
            poses[i].dy = -40.0f * (1.0f - p);
        }
        // The glint sweeps 20 columns per frame from −60 at frame 58, reaching 320 at frame 77.
        const float glint = -60.0f + (ff - 58.0f) * 20.0f;
        draw_title(frame, lettering, poses, kChrome, f >= 58 ? glint : -2000.0f);
        // The bar grows over frames 52–62, 8 pixels below the glyph block.
        draw_bar(frame, phase(ff, 52.0f, 62.0f), lettering.y + kGlyphHeight * lettering.scale + 8.0f);
        if (f >= 66) {
            // The sparkle sizes pulse with a period of about 9 frames; size 0 draws nothing.
            draw_sparkle(frame, static_cast<int>(lettering.x + 12), static_cast<int>(lettering.y + 2),
                         0.5f + 0.5f * std::sin(ff * 0.7f));
            draw_sparkle(frame, static_cast<int>(lettering.x + 262), static_cast<int>(lettering.y + 33),
                         0.5f + 0.5f * std::sin(ff * 0.7f + 2.0f));
        }
        // The flash as the last letter lands, then a white-out into the next film.
        dissolve(frame, kBlack, 1.0f - phase(ff, 2.0f, 8.0f));
        // The white rises over frames 40–44, holds fully white at frame 44, then clears over
        // 45–54.
        const float flash = f < 44 ? phase(ff, 40.0f, 44.0f) : 1.0f - phase(ff, 45.0f, 54.0f);
        dissolve(frame, kWhite, flash);
        // White-out over frames 92–99.
        dissolve(frame, kWhite, phase(ff, kFrames - 8.0f, kFrames - 1.0f));
        film.add(frame);
    }
    return film.finish();
}

Bytes make_final_title_film() {
    constexpr int kFrames = 60;
    // Sequence 6 uses the dusk palette and sun.
    FilmRecorder film(title_palette(true), 6);
    const Canvas backdrop = sky(true);
    Canvas frame;
    for (int f = 0; f < kFrames; ++f) {
        const float ff = static_cast<float>(f);
        if (film.lead_in(f, frame, kBlack)) {
            continue;
        }
        frame = backdrop;
        // The whole word comes in from close up.
        const float in = phase(ff, 3.0f, 14.0f);
        // The scale shrinks from 12.88 at frame 3 to 4.6 by frame 14, and the lettering is
        // recentred at every scale.
        const Lettering lettering = title_lettering(4.6f * (1.0f + 1.8f * (1.0f - in) * (1.0f - in)));
        // The floor glides to a stop so the last frames stand still.
        draw_floor(frame, 10.0f * phase(ff, 2.0f, 46.0f));
        // Default poses: every letter visible at zoom 1 with no offset.
        const LetterPose poses[kTitleLetters];
        // The glint runs over frames 22–45 at 18 columns per frame, ending near column 354.
        const float glint = -60.0f + (ff - 22.0f) * 18.0f;
        draw_title(frame, lettering, poses, kChrome, f >= 22 && f < 46 ? glint : -2000.0f);
        draw_bar(frame, phase(ff, 12.0f, 22.0f), lettering.y + kGlyphHeight * lettering.scale + 8.0f);
        // Negative sines skip drawing, so the second sparkle appears only from frame 35, and the
        // first grows from 0 at frame 30.
        if (f >= 30 && f < 46) {
            draw_sparkle(frame, static_cast<int>(lettering.x + 14), static_cast<int>(lettering.y + 2),
                         std::sin((ff - 30.0f) * 0.2f));
            draw_sparkle(frame, static_cast<int>(lettering.x + 196), static_cast<int>(lettering.y + 34),
                         std::sin((ff - 34.0f) * 0.25f));
        }
        // Fades in from black over frames 2–6. Nothing fades out afterwards, so the film ends on
        // the finished title.
        dissolve(frame, kBlack, 1.0f - phase(ff, 2.0f, 6.0f));
        film.add(frame);
    }
    return film.finish();
}

}  // namespace zv::datagen
