#include "platform/random.h"

namespace zv {
namespace {

uint32_t g_seed = 1;

}  // namespace

int32_t zv_rand() {
    g_seed = g_seed * 214013u + 2531011u;
    return static_cast<int32_t>((g_seed >> 16) & 0x7FFFu);
}

void zv_srand(uint32_t seed) { g_seed = seed; }

double zv_rand_fraction() { return (zv_rand() & 0x3FFF) / 16384.0; }

}  // namespace zv
