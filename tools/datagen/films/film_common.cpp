/*
 * Supplies the pieces every intro film shares: a base palette with a black-to-white ramp in
 * entries 0–15, a recorder that codes frames at the intro frame rate, easing helpers, the chrome
 * title renderer and a four-armed sparkle. draw_title works in two stages. It first paints each
 * visible letter into a private mask as letter number + 1. It then reads only that mask to lay
 * down the drop shadow, the outline and finally the chrome with its moving glint. Drawing the
 * chrome last lets it cover any shadow or outline that lands inside another letter.
 */
#include "datagen/films/film_common.h"

#include "datagen/films/film_scenes.h"

namespace zv::datagen {

// Only entries 0–15 are set; every other entry keeps the value-initialised contents of p until a
// film's own palette fills it.
CdpPalette film_base_palette() {
    CdpPalette p{};
    set_ramp(p, 0, kGreyRampCount, {0, 0, 0}, {255, 255, 255});
    return p;
}

FilmRecorder::FilmRecorder(const CdpPalette& palette, int sequence_number)
    : writer(palette, 0, kIntroFramesPerSecond, static_cast<uint16_t>(sequence_number)) {}

float smoothstep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Maps a to 0 and b to 1 linearly before easing, so phase(5, 2, 8) gives smoothstep(0.5) = 0.5.
float phase(float f, float a, float b) { return smoothstep((f - a) / (b - a)); }

void draw_title(Canvas& canvas, const Lettering& lettering, const LetterPose* poses, const TitleColours& colours,
                float glint) {
    // The mask holds letter number + 1, so each letter is shaded over its own (zoomed) height.
    Canvas mask;
    // Each letter zooms about its own unzoomed vertical centre, lettering.y + dy + half the glyph
    // height, so its top is that centre minus half the zoomed height h.
    float tops[kTitleLetters];
    float heights[kTitleLetters];
    for (int i = 0; i < kTitleLetters; ++i) {
        const LetterPose& pose = poses[i];
        const float h = kGlyphHeight * lettering.scale * pose.zoom;
        tops[i] = lettering.y + pose.dy + kGlyphHeight * lettering.scale * 0.5f - h * 0.5f;
        heights[i] = h;
        // Tops and heights are stored for hidden letters too, but a hidden letter never enters the
        // mask, so no pixel's m refers to it.
        if (!pose.visible) {
            continue;
        }
        for (const Shape& s : letter_shapes(kTitle, i, lettering, pose.zoom, pose.dx, pose.dy)) {
            fill_shape(mask, s, [i](int, int) { return static_cast<uint8_t>(i + 1); });
        }
    }
    // Off-canvas neighbours count as empty, so letters touching the edge get an outline and shadow
    // only on their on-canvas side.
    const auto in_mask = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kCdpWidth && y < kCdpHeight && mask.at(x, y) != 0;
    };
    // Drop shadow first, then a one-pixel outline, then the chrome.
    for (int y = kCdpHeight - 1; y >= 0; --y) {
        for (int x = kCdpWidth - 1; x >= 0; --x) {
            // A pixel takes the shadow when the pixel 4 to its left and 3 above is a letter and it
            // is not one itself, which gives a shadow offset down and to the right. This pass
            // reads only the mask, so the loop direction has no effect on the result.
            if (in_mask(x - 4, y - 3) && !in_mask(x, y)) {
                canvas.put(x, y, colours.shadow);
            }
        }
    }
    for (int y = 0; y < kCdpHeight; ++y) {
        for (int x = 0; x < kCdpWidth; ++x) {
            const int m = mask.at(x, y);
            if (m == 0) {
                // Empty pixels that touch a letter on any of their four sides become outline,
                // which also paints over the shadow next to the letters.
                if (in_mask(x - 1, y) || in_mask(x + 1, y) || in_mask(x, y - 1) || in_mask(x, y + 1)) {
                    canvas.put(x, y, colours.outline);
                }
                continue;
            }
            // u runs from 0 at the letter's zoomed top to 1 at its bottom, so both ramps stretch
            // with the letter's zoom.
            const float u = (static_cast<float>(y) + 0.5f - tops[m - 1]) / heights[m - 1];
            uint8_t c;
            // The sky ramp covers the top 52% and the ground ramp the rest; u = 0.76 falls in the
            // lower half at (0.76−0.52)/0.48 = 0.5.
            if (u < 0.52f) {
                c = ramp_index(colours.upper_first, 16, u / 0.52f, x, y);
            } else {
                c = ramp_index(colours.lower_first, 16, (u - 0.52f) / 0.48f, x, y);
            }
            // d measures the distance from a band slanted 0.7 columns per row. Within 8 pixels the
            // chrome is replaced by the sparkle ramp: d = 0 maps to 246+9 = 255 and d = 4 to 246+5
            // = 251. A glint of −2000 keeps d far above 8 for every pixel on the canvas.
            const float d = std::fabs(static_cast<float>(x) - glint + (static_cast<float>(y) - lettering.y) * 0.7f);
            if (d < 8.0f) {
                c = static_cast<uint8_t>(kSparkleFirst + std::min(kSparkleCount - 1, static_cast<int>((1.0f - d / 8.0f) * kSparkleCount)));
            }
            canvas.put(x, y, c);
        }
    }
}

void draw_sparkle(Canvas& canvas, int x, int y, float size) {
    if (size <= 0.0f) {
        return;
    }
    // Each arm is round(size·9) pixels long, so size 1 gives 9 pixels and size 0.05 rounds to 0,
    // leaving only the centre pixel.
    const int arm = static_cast<int>(std::lround(size * 9.0f));
    for (int i = arm; i >= 1; --i) {
        // With 8 steps to spread over, colour falls from 246+8−8/arm near the centre to 246 at the
        // tip; for arm 9, i=1 gives 254 and i=9 gives 246.
        const int c = kSparkleFirst + std::max(0, kSparkleCount - 2 - (i * (kSparkleCount - 2)) / std::max(1, arm));
        const auto v = static_cast<uint8_t>(c);
        canvas.put(x + i, y, v);
        canvas.put(x - i, y, v);
        canvas.put(x, y + i, v);
        canvas.put(x, y - i, v);
    }
    canvas.put(x, y, 255);
    // Sparkles above half size add four diagonal pixels around the centre.
    if (size > 0.5f) {
        canvas.put(x + 1, y + 1, 252);
        canvas.put(x - 1, y - 1, 252);
        canvas.put(x + 1, y - 1, 252);
        canvas.put(x - 1, y + 1, 252);
    }
}

}  // namespace zv::datagen
