/*
 * Darkens a frame outside a centred ellipse that grows with n, looking up darkened colours in
 * shade by level and pixel. Rows beyond the ellipse's half-height take kDarkest. Inside, each
 * pixel's level comes from the band table row picked by the ellipse's half-width on that row, read
 * at column 400 + (x - cx); level 0 leaves the pixel unchanged.
 */
#include "frontend/menu_iris.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/band_table.h"

namespace zv {
namespace {

constexpr uint8_t kDarkest = 20;
constexpr int32_t kBandCentre = 400;

}  // namespace

void draw_iris(uint8_t* frame, int32_t pitch, int32_t width, int32_t height, double n, const uint8_t* shade) {
    const uint8_t* band = band_table();
    if (frame == nullptr || shade == nullptr || width <= 0 || height <= 0) {
        return;
    }
    // Scaled from a 320-wide picture: at 320 x 200 and n = 25, h = 100 rows and a = 0.75 * 100 *
    // 1.6 = 120 columns.
    const double scale = width / 320.0;
    const double h = 4.0 * n * scale;
    const double a = 0.75 * h * width / height;
    const int32_t cx = width / 2;
    const int32_t cy = height / 2;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = frame + static_cast<size_t>(y) * pitch;
        const double dy = y - cy;
        if (h <= 0.0 || std::fabs(dy) > h) {
            for (int32_t x = 0; x < width; ++x) {
                row[x] = shade[kDarkest * 256 + row[x]];
            }
            continue;
        }
        const double q = dy / h;
        // The ellipse's half-width on this row, capped at the band table's last row.
        const int32_t half = static_cast<int32_t>(a * std::sqrt(std::max(0.0, 1.0 - q * q)));
        const int32_t band_row = std::min(half, kBandRows - 1);
        for (int32_t x = 0; x < width; ++x) {
            const int32_t column = kBandCentre + (x - cx);
            uint8_t level = kDarkest;
            if (band != nullptr && column >= 0 && column < kBandColumns) {
                level = band[band_row * kBandColumns + column];
            } else if (band == nullptr && std::abs(x - cx) < half) {
                level = 0;
            }
            if (level != 0) {
                row[x] = shade[level * 256 + row[x]];
            }
        }
    }
}

}  // namespace zv
