/*
 * Turns each 256-entry row of the three blend tables into one RGBA material by a least-squares fit
 * over the palette. The fit models a row's output colour as colour plus m times the destination
 * colour, with alpha set to 1 − m.
 */
#include "display/scene_materials.h"

#include <algorithm>

namespace zv {
namespace {

using Rgb = std::array<double, 3>;

Rgb channels(uint32_t entry) {
    return {((entry >> 16) & 255) / 255.0, ((entry >> 8) & 255) / 255.0, (entry & 255) / 255.0};
}

// Fits result ≈ a + m·dest with one slope m shared by all 768 channel samples; m is clamped to
// 0..1 and a = mean result − m·mean dest. Example: an identity row gives m 1, colour 0 and alpha
// 0, while a row that maps everything to one entry gives m 0, alpha 1 and that entry's colour.
std::array<float, 4> fit_row(const uint8_t* row, const std::array<Rgb, 256>& dest) {
    Rgb mean_r{}, mean_d{};
    std::array<Rgb, 256> result{};
    for (size_t i = 0; i < 256; ++i) {
        result[i] = dest[row[i]];
        for (size_t c = 0; c < 3; ++c) {
            mean_r[c] += result[i][c] / 256.0;
            mean_d[c] += dest[i][c] / 256.0;
        }
    }
    double covariance = 0.0;
    double variance = 0.0;
    for (size_t i = 0; i < 256; ++i) {
        for (size_t c = 0; c < 3; ++c) {
            const double d = dest[i][c] - mean_d[c];
            covariance += (result[i][c] - mean_r[c]) * d;
            variance += d * d;
        }
    }
    // A palette whose entries are all equal has no variance; m then falls back to 0, giving the
    // mean result at full alpha.
    const double m = variance > 0.0 ? std::clamp(covariance / variance, 0.0, 1.0) : 0.0;
    auto colour = [&](size_t c) { return static_cast<float>(std::clamp(mean_r[c] - m * mean_d[c], 0.0, 1.0)); };
    return {colour(0), colour(1), colour(2), static_cast<float>(1.0 - m)};
}

}  // namespace

void compute_scene_materials(const uint8_t* transparent, const uint8_t* shade, const uint8_t* translucent,
                             const uint32_t palette[256], SceneMaterials& out) {
    std::array<Rgb, 256> dest{};
    for (size_t i = 0; i < 256; ++i) {
        dest[i] = channels(palette[i]);
    }
    const uint8_t* tables[3] = {transparent, shade, translucent};
    for (size_t t = 0; t < 3; ++t) {
        for (size_t r = 0; r < 256; ++r) {
            // Row r of table t lands at t·256 + r, the order in which the shader indexes
            // materials.
            out[t * 256 + r] = tables[t] != nullptr ? fit_row(tables[t] + r * 256, dest) : std::array<float, 4>{};
        }
    }
}

}  // namespace zv
