#pragma once

#include <cstdint>

namespace zv {

constexpr int32_t kRandMax = 0x7FFF;

// The classic C runtime generator, so every platform draws the same numbers from the same seed.
// zv_rand() is the game's one instance; the data-set builder, benches and tests keep their own.
class RandomGenerator {
public:
    constexpr explicit RandomGenerator(uint32_t seed = 1) : state_(seed) {}
    constexpr void seed(uint32_t seed) { state_ = seed; }
    // 0..32767.
    constexpr int32_t next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int32_t>((state_ >> 16) & 0x7FFFu);
    }
    // A random fraction in [0, 1): (next & 0x3FFF) / 16384.
    constexpr double fraction() { return (next() & 0x3FFF) / 16384.0; }
    // The whole 32-bit state after the last draw.
    constexpr uint32_t state() const { return state_; }

private:
    uint32_t state_;
};

int32_t zv_rand();  // 0..32767
void zv_srand(uint32_t seed);
double zv_rand_fraction();

}  // namespace zv
