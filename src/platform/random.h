#pragma once

#include <cstdint>

namespace zv {

// The one random number generator of the program: the classic C runtime generator, so every
// platform draws the same numbers from the same seed.
constexpr int32_t kRandMax = 0x7FFF;

int32_t zv_rand();  // 0..32767
void zv_srand(uint32_t seed);
// A random fraction in [0, 1): (rand & 0x3FFF) / 16384.
double zv_rand_fraction();

}  // namespace zv
