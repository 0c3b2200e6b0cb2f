/*
 * Routes the global random calls to one shared generator, seeded 1 until zv_srand.
 */
#include "platform/random.h"

namespace zv {
namespace {

RandomGenerator g_rand;

}  // namespace

int32_t zv_rand() { return g_rand.next(); }

void zv_srand(uint32_t seed) { g_rand.seed(seed); }

double zv_rand_fraction() { return g_rand.fraction(); }

}  // namespace zv
