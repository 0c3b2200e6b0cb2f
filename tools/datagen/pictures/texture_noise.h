#pragma once

// Seeded value noise for the builder's procedural textures and pictures. Every function is a pure
// function of its arguments, so the same seed always paints the same texels. With a period the
// noise wraps every `period` pixels, which makes a 64 x 64 tile repeat without seams (cell sizes
// must then divide the period).

#include <cstdint>

namespace zv::datagen::noise {

// 32-bit integer hash of three values.
uint32_t hash(uint32_t a, uint32_t b, uint32_t c);

// A uniform value in [0, 1) for one lattice point.
double random01(int32_t x, int32_t y, uint32_t seed);

// Smoothly interpolated lattice noise in [0, 1]: lattice cells of cx by cy pixels, wrapping
// every `period` pixels in both directions (0: no wrap).
double value(double x, double y, int32_t cx, int32_t cy, uint32_t seed, int32_t period);

// Octaves of value noise, each with cells half as large and half the weight; in [0, 1].
double fbm(double x, double y, int32_t cell, int32_t octaves, uint32_t seed, int32_t period);
// The same with cells cx by cy at the first octave (streaks along one axis).
double fbm2(double x, double y, int32_t cx, int32_t cy, int32_t octaves, uint32_t seed, int32_t period);

// Cellular noise: one feature point per cell of `cell` pixels; the distance (in cells) to the
// nearest and second nearest point and the nearest point's cell (for per-cell colours).
struct Cellular {
    double d1;
    double d2;
    int32_t cell_x;
    int32_t cell_y;
};
Cellular cellular(double x, double y, int32_t cell, uint32_t seed, int32_t period);

}  // namespace zv::datagen::noise
