/*
 * Provides brightness-ordered colour strips and three mask painters shared by the picture drawers.
 * by_brightness sorts palette indices by their luma in level palette 0, and the two glass strips
 * are built once and cached on first call. paint_chrome, paint_lettering and paint_plate each fill
 * a mask with a vertical shade, then paint one-pixel edges over it. Because later paint calls
 * cover earlier ones, the order inside each painter decides which edge colour wins where edges
 * meet.
 */
#include <algorithm>

#include "datagen/pictures/pictures.h"

namespace zv::datagen {

// Luma uses integer weights 299, 587 and 114 on the palette's RGB bytes, and the palette is
// fetched once. The stable sort keeps the given order for equally bright indices. The result runs
// darkest first, so front() is the darkest colour.
Strip by_brightness(std::vector<int> indices) {
    static const Bytes palette = pal::level_palette(0);
    auto light = [&](int i) {
        return 299 * palette[i * 3] + 587 * palette[i * 3 + 1] + 114 * palette[i * 3 + 2];
    };
    std::stable_sort(indices.begin(), indices.end(),
                     [&](int a, int b) { return light(a) < light(b); });
    return Strip(indices.begin(), indices.end());
}

const Strip& cool_glass() {
    // The cool-glass ramp plus indices 0xF4 and 0xF5, merged and sorted by brightness.
    static const Strip s = [] {
        std::vector<int> all;
        for (int i = 0; i < pal::kRampCoolGlass.count; ++i) {
            all.push_back(pal::kRampCoolGlass.at(i));
        }
        all.push_back(0xF4);
        all.push_back(0xF5);
        return by_brightness(all);
    }();
    return s;
}

const Strip& warm_glass() {
    // The needle colour stays out, so the needle always stands out from what it sweeps over.
    static const Strip s = by_brightness({0xC1, 0xC2, 0xD5, 0xD6, 0xFD, 0xC0, 0xC3, 0xC5, 0xC6, 0xC7});
    return s;
}

void paint_chrome(Canvas& canvas, const Canvas& mask, int32_t x, int32_t y, int32_t outline) {
    const int32_t h = mask.height();
    // Soft shadow down-right through the cool glass, then the dark outline.
    const int32_t pad = outline + 3;
    Canvas padded(mask.width() + 2 * pad, mask.height() + 2 * pad);
    padded.blit(mask, pad, pad);
    const Canvas rim = dilate(padded, outline);
    // The shadow uses the darkest cool-glass colour and is painted before the outline, so only its
    // shifted part stays visible.
    paint(canvas, shifted(rim, 2, 3), x - pad, y - pad, cool_glass().front());
    paint(canvas, rim, x - pad, y - pad, ink(pal::kFontOutline));

    // Sky above the horizon line, sunset ground below it: the classic polished-metal look.
    const Strip sky = strip_of(pal::kRampBlue, 2, 7) + strip_of(pal::kFontBlue, 5, 7) +
                      Strip{ink(pal::kPaleCyan), ink(pal::kWhite)};
    const Strip ground = strip_of(pal::kRampOrange, 0, 7) + strip_of(pal::kFontGold, 2, 6);
    // For h = 40, horizon is 20. Rows 0..19 shade the sky from t 0 to 1, row 20 is a blue line,
    // and rows 21..39 shade the ground from (21-21)/18 = 0 to (39-21)/18 = 1. The max(1, ...)
    // guards keep very short masks from dividing by zero.
    const int32_t horizon = h * 52 / 100;
    paint(canvas, mask, x, y, [&](int32_t px, int32_t py) {
        const int32_t row = py - y;
        if (row < horizon) {
            return shade(sky, row / static_cast<double>(std::max(1, horizon - 1)), px, py);
        }
        if (row == horizon) {
            return ink(pal::kRampBlue.at(1));
        }
        return shade(ground, (row - horizon - 1) / static_cast<double>(std::max(1, h - horizon - 2)),
                     px, py);
    });
    // Bright rim on edges that face the light.
    paint(canvas, edge(mask, 0, -1), x, y, [&](int32_t, int32_t py) {
        return py - y < horizon ? ink(pal::kWhite) : ink(pal::kFontGold.last());
    });
    paint(canvas, edge(mask, -1, 0), x, y, [&](int32_t, int32_t py) {
        return py - y < horizon ? ink(pal::kPaleCyan) : ink(pal::kFontGold.at(4));
    });
}

void paint_lettering(Canvas& canvas, const Canvas& mask, int32_t x, int32_t y, Ramp ramp,
                     int32_t outline) {
    // The mask is copied into a frame padded by outline so the dilation is not clipped, then
    // painted back offset by -outline.
    if (outline > 0) {
        Canvas frame(mask.width() + 2 * outline, mask.height() + 2 * outline);
        frame.blit(mask, outline, outline);
        paint(canvas, dilate(frame, outline), x - outline, y - outline, ink(pal::kFontOutline));
    }
    paint(canvas, mask, x, y, vertical(ramp, y, mask.height(), 1.0, 0.35));
    paint(canvas, edge(mask, 0, -1), x, y, ink(ramp.last()));
}

void paint_plate(Canvas& canvas, const Canvas& mask, int32_t x, int32_t y, Ramp ramp, double t_top,
                 double t_bottom) {
    // The gradient runs from t_top to t_bottom over the mask height. The bottom and right edges
    // then take the ramp's first entry and the top and left its last.
    paint(canvas, mask, x, y, vertical(ramp, y, mask.height(), t_top, t_bottom));
    paint(canvas, edge(mask, 0, 1), x, y, ink(ramp.at(0)));
    paint(canvas, edge(mask, 1, 0), x, y, ink(ramp.at(0)));
    paint(canvas, edge(mask, 0, -1), x, y, ink(ramp.last()));
    paint(canvas, edge(mask, -1, 0), x, y, ink(ramp.last()));
}

}  // namespace zv::datagen
