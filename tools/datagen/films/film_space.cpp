// First film: a rush through a starfield that speeds up into a white-out.
#include <vector>

#include "datagen/films/film_common.h"

namespace zv::datagen {

namespace {

constexpr int kFrames = 72;
constexpr int kSpaceFirst = 16;  // 32 entries, black to violet
constexpr int kCoreFirst = 48;   // 16 entries, violet to pink-white

struct Star {
    float x, y, z;
};

// The space ramp is built from two 16-entry halves covering 16–47, and the core ramp from two
// 8-entry halves covering 48–63.
CdpPalette warp_palette() {
    CdpPalette p = film_base_palette();
    set_ramp(p, kSpaceFirst, 16, {1, 1, 6}, {22, 10, 48});
    set_ramp(p, kSpaceFirst + 16, 16, {24, 11, 52}, {78, 26, 112});
    set_ramp(p, kCoreFirst, 8, {92, 30, 128}, {200, 70, 170});
    set_ramp(p, kCoreFirst + 8, 8, {214, 96, 182}, {255, 226, 250});
    set_ramp(p, kSparkleFirst, kSparkleCount, {46, 56, 104}, {255, 255, 255});
    return p;
}

// The nebula behind the stars: soft clouds of violet around the vanishing point.
Canvas nebula() {
    struct Cloud {
        float x, y, rx, ry, weight;
    };
    // Six soft blobs whose weights add; the two centred on (160, 100) give about 0.9 there, which
    // is above the 0.75 switch to the core ramp.
    static constexpr Cloud kClouds[] = {
        {160, 100, 150, 95, 0.55f}, {118, 78, 70, 40, 0.35f},  {206, 122, 80, 36, 0.3f},
        {236, 58, 50, 30, 0.22f},   {80, 140, 60, 34, 0.25f},  {160, 100, 36, 28, 0.35f},
    };
    Canvas c;
    for (int y = 0; y < kCdpHeight; ++y) {
        for (int x = 0; x < kCdpWidth; ++x) {
            float t = 0.0f;
            for (const Cloud& cl : kClouds) {
                const float dx = (static_cast<float>(x) - cl.x) / cl.rx;
                const float dy = (static_cast<float>(y) - cl.y) / cl.ry;
                // Each cloud adds weight·exp(−1.6r²), where r is the distance measured in that
                // cloud's own radii, so a pixel at a cloud's centre gets its full weight.
                t += cl.weight * std::exp(-(dx * dx + dy * dy) * 1.6f);
            }
            c.px[static_cast<size_t>(y) * kCdpWidth + x] =
                t > 0.75f ? ramp_index(kCoreFirst, 16, (t - 0.75f) * 1.2f, x, y) : ramp_index(kSpaceFirst, 32, t / 0.75f, x, y);
        }
    }
    return c;
}

}  // namespace

Bytes make_warp_film() {
    FilmRecorder film(warp_palette(), 1);
    const Canvas background = nebula();
    // One fixed-seed generator feeds both the first placement and every respawn, so the whole
    // starfield depends on the order of these calls.
    FilmRand rand{RandomGenerator(0x5EED0001u)};
    std::vector<Star> stars(320);
    for (Star& s : stars) {
        s = {rand.range(-1.6f, 1.6f), rand.range(-1.0f, 1.0f), rand.range(0.05f, 1.0f)};
    }
    Canvas frame;
    for (int f = 0; f < kFrames; ++f) {
        const float ff = static_cast<float>(f);
        // This film does not use lead_in: frames 0 and 1 are black, yet the loop still runs for
        // them so the stars advance.
        frame.fill(kBlack);
        if (f >= 2) {
            frame = background;
            dissolve(frame, kBlack, 1.0f - phase(ff, 2.0f, 12.0f));
        }
        // Speed grows from a drift to a rush.
        const float speed = 0.006f + 0.05f * std::pow(ff / kFrames, 2.2f);
        const float trail = 1.0f + 3.0f * ff / kFrames;
        for (Star& s : stars) {
            s.z -= speed;
            // Respawned stars start far away (depth 0.85–1), so they appear small near the centre.
            if (s.z < 0.04f) {
                s = {rand.range(-1.6f, 1.6f), rand.range(-1.0f, 1.0f), rand.range(0.85f, 1.0f)};
            }
            if (f < 2) {
                continue;
            }
            // The tail sits at a greater depth, 1 to 4 steps of speed back, capped at 1.2 so far
            // stars keep short streaks.
            const float tail_z = std::min(1.2f, s.z + speed * trail);
            // Perspective divide about the centre (160, 100): a star at x = 0.5, z = 0.25 lands at
            // column 160 + 2·70 = 300.
            const float hx = 160.0f + s.x / s.z * 70.0f;
            const float hy = 100.0f + s.y / s.z * 70.0f;
            const float tx = 160.0f + s.x / tail_z * 70.0f;
            const float ty = 100.0f + s.y / tail_z * 70.0f;
            // Nearer stars are brighter: z = 1 gives level 0 and z = 0.1 gives level 9. The streak
            // is drawn three levels dimmer than the head.
            const int level = std::clamp(static_cast<int>((1.0f - s.z) * kSparkleCount), 0, kSparkleCount - 1);
            frame.line(tx, ty, hx, hy, static_cast<uint8_t>(kSparkleFirst + std::max(0, level - 3)));
            frame.put(static_cast<int>(hx), static_cast<int>(hy), static_cast<uint8_t>(kSparkleFirst + level));
        }
        // The white-out: a burst of light opening from the centre over the last frames.
        const float open = phase(ff, kFrames - 18.0f, kFrames - 2.0f);
        if (open > 0.0f) {
            // The radius grows from 4 to 194. Because dx is divided by 1.2, d = 1.8 falls at about
            // 2.2r across and 1.8r down, which is where the ellipse ends, so the halo fades out at
            // its edge.
            const float r = 4.0f + open * open * 190.0f;
            fill_ellipse(frame, 160.0f, 100.0f, r * 2.2f, r * 1.8f, [&](int x, int y) {
                const float dx = (static_cast<float>(x) - 160.0f) / 1.2f;
                const float dy = static_cast<float>(y) - 100.0f;
                const float d = std::sqrt(dx * dx + dy * dy) / r;
                return d < 1.0f ? kWhite : ramp_index(kCoreFirst, 16, 1.0f - (d - 1.0f) / 0.8f, x, y);
            });
        }
        // The last two frames are solid white.
        if (f >= kFrames - 2) {
            frame.fill(kWhite);
        }
        film.add(frame);
    }
    return film.finish();
}

}  // namespace zv::datagen
