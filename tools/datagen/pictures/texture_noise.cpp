/*
 * Seeded 2-D noise: hash turns a lattice point and seed into a value, value blends the four
 * corners around a point with a smoothstep, fbm2 sums octaves of it, and cellular finds the
 * nearest jittered feature points. Tiling comes from wrapping lattice indices before hashing, so
 * with period 64 and 16-pixel cells lattice column 4 hashes like column 0.
 */
#include "datagen/pictures/texture_noise.h"

#include <cmath>

namespace zv::datagen::noise {
namespace {

// C++ % keeps the sign of v, so -1 % 4 is -1 and is moved to 3; an n of 0 or less leaves v
// unwrapped.
int32_t wrap(int32_t v, int32_t n) {
    if (n <= 0) {
        return v;
    }
    const int32_t m = v % n;
    return m < 0 ? m + n : m;
}

// 3t² − 2t³ runs from 0 to 1 with zero slope at both ends, so neighbouring cells join without
// creases.
double smooth(double t) { return t * t * (3.0 - 2.0 * t); }

}  // namespace

uint32_t hash(uint32_t a, uint32_t b, uint32_t c) {
    // * binds tighter than ^, so each input is multiplied by its own constant before the three are
    // XORed; the shift and multiply rounds then fold high bits into low ones.
    uint32_t h = a * 0x8da6b343u ^ b * 0xd8163841u ^ c * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

double random01(int32_t x, int32_t y, uint32_t seed) {
    // Dividing by 2^32 keeps the result below 1; negative coordinates hash through their
    // two's-complement bits.
    return hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) / 4294967296.0;
}

double value(double x, double y, int32_t cx, int32_t cy, uint32_t seed, int32_t period) {
    const double gx = x / cx;
    const double gy = y / cy;
    const int32_t x0 = static_cast<int32_t>(std::floor(gx));
    const int32_t y0 = static_cast<int32_t>(std::floor(gy));
    const double fx = smooth(gx - x0);
    const double fy = smooth(gy - y0);
    // At x = 70 with 16-pixel cells and period 64, gx is 4.375, corners 4 and 5 wrap to 0 and 1,
    // and the blend weight is smooth(0.375) ≈ 0.316.
    const int32_t px = period > 0 ? period / cx : 0;
    const int32_t py = period > 0 ? period / cy : 0;
    auto at = [&](int32_t i, int32_t j) { return random01(wrap(i, px), wrap(j, py), seed); };
    const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return a + (b - a) * fy;
}

double fbm2(double x, double y, int32_t cx, int32_t cy, int32_t octaves, uint32_t seed, int32_t period) {
    double sum = 0.0;
    double weight = 1.0;
    double total = 0.0;
    for (int32_t o = 0; o < octaves; ++o) {
        // Each octave gets its own seed; three octaves weigh 1, 0.5 and 0.25, and dividing by
        // their sum 1.75 keeps the result in [0, 1].
        sum += weight * value(x, y, cx, cy, seed + 977u * static_cast<uint32_t>(o), period);
        total += weight;
        weight *= 0.5;
        cx = cx > 1 ? cx / 2 : 1;
        cy = cy > 1 ? cy / 2 : 1;
    }
    return sum / total;
}

double fbm(double x, double y, int32_t cell, int32_t octaves, uint32_t seed, int32_t period) {
    return fbm2(x, y, cell, cell, octaves, seed, period);
}

Cellular cellular(double x, double y, int32_t cell, uint32_t seed, int32_t period) {
    const double gx = x / cell;
    const double gy = y / cell;
    const int32_t x0 = static_cast<int32_t>(std::floor(gx));
    const int32_t y0 = static_cast<int32_t>(std::floor(gy));
    const int32_t n = period > 0 ? period / cell : 0;
    // 9.0 stands for no point found yet, since every point in the nine cells examined lies less
    // than 3 cells away.
    Cellular out{9.0, 9.0, 0, 0};
    for (int32_t j = y0 - 1; j <= y0 + 1; ++j) {
        for (int32_t i = x0 - 1; i <= x0 + 1; ++i) {
            const int32_t wi = wrap(i, n);
            const int32_t wj = wrap(j, n);
            // Points sit in the middle 80% of their cell; the random values use wrapped indices
            // but the distance uses unwrapped i and j, so the pattern stays continuous across the
            // tile edge.
            const double fx = i + 0.1 + 0.8 * random01(wi, wj, seed);
            const double fy = j + 0.1 + 0.8 * random01(wi, wj, seed ^ 0x5bd1e995u);
            const double d = std::hypot(fx - gx, fy - gy);
            // A nearer point pushes the previous nearest down to second place.
            if (d < out.d1) {
                out.d2 = out.d1;
                out.d1 = d;
                out.cell_x = wi;
                out.cell_y = wj;
            } else if (d < out.d2) {
                out.d2 = d;
            }
        }
    }
    return out;
}

}  // namespace zv::datagen::noise
