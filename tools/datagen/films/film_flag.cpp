// Fifth film: a chequered flag waving against the sky, then swept up close.
#include <vector>

#include "datagen/films/film_common.h"

namespace zv::datagen {

namespace {

// The 90 frames match the count listed for this film in the intro table.
constexpr int kFrames = 90;
constexpr int kSkyFirst = 16;    // 32
constexpr int kLightCloth = 48;  // 16
constexpr int kDarkCloth = 64;   // 16
constexpr int kPoleFirst = 80;   // 8
constexpr int kCloudFirst = 88;  // 8
// 8×6 chequer squares, each cut into 4×4 facets, so draw_flag fills 32×24 quads.
constexpr int kColumns = 8;
constexpr int kRows = 6;
constexpr int kSub = 4;  // facets per square along each side

// The ramps are laid out back to back: sky 16–47, light cloth 48–63, dark cloth 64–79, pole 80–87
// and clouds 88–95, with sparkle at 246–255.
CdpPalette flag_palette() {
    CdpPalette p = film_base_palette();
    set_ramp(p, kSkyFirst, 32, {16, 34, 116}, {150, 196, 244});
    set_ramp(p, kLightCloth, 16, {96, 96, 112}, {242, 242, 250});
    set_ramp(p, kDarkCloth, 16, {4, 4, 10}, {84, 84, 98});
    set_ramp(p, kPoleFirst, 8, {40, 40, 52}, {236, 236, 244});
    set_ramp(p, kCloudFirst, 8, {150, 176, 222}, {255, 255, 255});
    set_ramp(p, kSparkleFirst, kSparkleCount, {246, 246, 252}, {255, 255, 255});
    return p;
}

Canvas sky_with_clouds() {
    Canvas c;
    for (int y = 0; y < kCdpHeight; ++y) {
        for (int x = 0; x < kCdpWidth; ++x) {
            // y/199 runs from 0 on the top row to 1 on row 199, darkest at the top.
            c.px[static_cast<size_t>(y) * kCdpWidth + x] = ramp_index(kSkyFirst, 32, static_cast<float>(y) / 199.0f, x, y);
        }
    }
    // The fixed seed and the fixed order of range calls give the same 5 clouds of 6 puffs on every
    // run.
    FilmRand rand{RandomGenerator(0x5EED0005u)};
    for (int cloud = 0; cloud < 5; ++cloud) {
        const float cx = rand.range(20, 300);
        const float cy = rand.range(20, 180);
        for (int puff = 0; puff < 6; ++puff) {
            const float px = cx + rand.range(-30, 30);
            const float py = cy + rand.range(-6, 4);
            const float r = rand.range(8, 16);
            // Each puff is 1.6 times as wide as it is tall and shades from 1 at its top (py−r)
            // down to 0.2 at its bottom (py+r).
            fill_ellipse(c, px, py, r * 1.6f, r, [&](int x, int y) {
                return ramp_index(kCloudFirst, 8, 1.0f - (static_cast<float>(y) - (py - r)) / (2.0f * r) * 0.8f, x, y);
            });
        }
    }
    return c;
}

struct Wave {
    float t;
    float zoom;
};

// A point of the cloth at (u, v) in 0..1 and its brightness.
Pt cloth_point(float u, float v, const Wave& w) {
    // The wave phase travels along u as time t grows, and v offsets it so the wave runs diagonally
    // across the cloth.
    const float a = u * 12.0f - w.t * 0.55f + v * 1.1f;
    // At u = 0 the amplitude and both correction terms vanish, so the hoist edge is held straight
    // at x = 54, the right edge of the pole.
    const float amp = 15.0f * u;
    // At u = 1, x = 292 − 6(1−cos a), so the fly end pulls in by up to 12 pixels; y gains up to 15
    // pixels of wave plus 10 pixels of droop.
    const float x = 54.0f + u * 238.0f - 6.0f * u * (1.0f - std::cos(a));
    const float y = 28.0f + v * 132.0f + amp * std::sin(a) + 10.0f * u * u;
    // Zoom scales the cloth about (160, 96), the same centre that draw_pole uses, so pole and flag
    // stay together.
    return {160.0f + (x - 160.0f) * w.zoom, 96.0f + (y - 96.0f) * w.zoom};
}

float cloth_light(float u, float v, const Wave& w) {
    const float a = u * 12.0f - w.t * 0.55f + v * 1.1f;
    // Brightness uses the same phase as the shape, with contrast ramping in over the first quarter
    // of u; near the pole it stays at 0.62, and elsewhere it spans 0.12 to 1.12 before clamping.
    return std::clamp(0.62f - 0.5f * std::cos(a) * std::min(1.0f, u * 4.0f), 0.0f, 1.0f);
}

void draw_flag(Canvas& c, const Wave& w) {
    const int nu = kColumns * kSub;
    const int nv = kRows * kSub;
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            const float u0 = static_cast<float>(i) / nu;
            const float u1 = static_cast<float>(i + 1) / nu;
            const float v0 = static_cast<float>(j) / nv;
            const float v1 = static_cast<float>(j + 1) / nv;
            // Parity of the square's column plus row chooses dark or light, giving the chequer.
            const bool dark = ((i / kSub) + (j / kSub)) % 2 != 0;
            // Few brightness steps, so neighbouring facets share colours and rows stay runs.
            const float light = std::round(cloth_light((u0 + u1) * 0.5f, (v0 + v1) * 0.5f, w) * 8.0f) / 8.0f;
            uint8_t colour;
            if (dark) {
                colour = static_cast<uint8_t>(kDarkCloth + static_cast<int>(light * 15.0f));
            } else if (light > 0.9f) {
                colour = static_cast<uint8_t>(kSparkleFirst + static_cast<int>((light - 0.9f) * 90.0f));
            } else {
                colour = static_cast<uint8_t>(kLightCloth + static_cast<int>(light * 15.0f));
            }
            fill_polygon(c, {cloth_point(u0, v0, w), cloth_point(u1, v0, w), cloth_point(u1, v1, w), cloth_point(u0, v1, w)},
                         colour);
        }
    }
}

void draw_pole(Canvas& c, float zoom) {
    // At zoom 1 the pole spans columns 46–54 from row 20 down to 200. Its top and sides scale
    // about (160, 96), but the bottom stays at 200.
    const float x0 = 160.0f + (46.0f - 160.0f) * zoom;
    const float x1 = 160.0f + (54.0f - 160.0f) * zoom;
    const float top = 96.0f + (20.0f - 96.0f) * zoom;
    fill_polygon(c, {{x0, top}, {x1, top}, {x1, 200.0f}, {x0, 200.0f}},
                 [&](int x, int y) { return ramp_index(kPoleFirst, 8, 1.0f - std::fabs((x - x0) / (x1 - x0) - 0.3f) * 1.4f, x, y); });
    // The ball on top has a near-white spot offset up and to the left, 255 falling to about 250
    // within 0.3 of its radius, and the pole ramp elsewhere.
    fill_ellipse(c, (x0 + x1) * 0.5f, top - 3.0f * zoom, 7.0f * zoom, 7.0f * zoom, [&](int x, int y) {
        const float dx = static_cast<float>(x) - ((x0 + x1) * 0.5f - 2.5f * zoom);
        const float dy = static_cast<float>(y) - (top - 5.5f * zoom);
        const float d = std::sqrt(dx * dx + dy * dy) / (7.0f * zoom);
        return d < 0.3f ? static_cast<uint8_t>(255 - static_cast<int>(d * 20.0f))
                        : ramp_index(kPoleFirst, 8, 1.0f - d * 0.7f, x, y);
    });
}

}  // namespace

Bytes make_flag_film() {
    // Sequence number 5 matches this film's place in the intro table.
    FilmRecorder film(flag_palette(), 5);
    const Canvas backdrop = sky_with_clouds();
    Canvas frame;
    for (int f = 0; f < kFrames; ++f) {
        const float ff = static_cast<float>(f);
        // Frames 0 and 1 are plain white, and the dissolve below fades in from that same white.
        if (film.lead_in(f, frame, kWhite)) {
            continue;
        }
        // Zoom stays at 1 until frame 62 and reaches 2.8 at frame 88; the 1.5 power makes the
        // start slower than plain easing.
        const float zoom = 1.0f + 1.8f * std::pow(phase(ff, 62.0f, 88.0f), 1.5f);
        // Each frame restarts from the backdrop, and the flag is drawn after the pole so the cloth
        // covers it where they meet.
        frame = backdrop;
        draw_pole(frame, zoom);
        draw_flag(frame, {ff, zoom});
        // Fully white at frame 2, clearing by frame 9.
        dissolve(frame, kWhite, 1.0f - phase(ff, 2.0f, 9.0f));
        // Fades to black over frames 84–89.
        dissolve(frame, kBlack, phase(ff, kFrames - 6.0f, kFrames - 1.0f));
        film.add(frame);
    }
    return film.finish();
}

}  // namespace zv::datagen
