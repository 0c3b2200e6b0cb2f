/*
 * Builds the iris-transition mask: every byte starts at 20, then each row gets nested spans valued
 * 5 down to 0 around column 400. The table itself is owned elsewhere; this file keeps only the
 * pointer handed to set_band_table.
 */
#include "engine/band_table.h"

#include <algorithm>
#include <cstring>

namespace zv {
namespace {

uint8_t* g_band_table = nullptr;

void fill_columns(uint8_t* row, int32_t from, int32_t to, uint8_t value) {
    from = std::max(from, 0);
    to = std::min(to, kBandColumns);
    if (from < to) {
        std::memset(row + from, value, static_cast<size_t>(to - from));
    }
}

}  // namespace

void build_band_table(uint8_t* table) {
    std::memset(table, 20, kBandTableBytes);
    for (int32_t r = 0; r < kBandRows; ++r) {
        uint8_t* row = table + static_cast<size_t>(r) * kBandColumns;
        // Row 10: a = 391 and b = 409, so columns 390-409 hold 5, then 4, 3, 2 and 1 inward, down
        // to 0 over columns 395-404; row 0 stays all 20.
        const int32_t a = 401 - r;
        const int32_t b = 399 + r;
        // Each narrower span overwrites the wider one: a five-step edge around a zero core.
        for (int32_t step = 0; step <= 5; ++step) {
            fill_columns(row, a - 1 + step, b + 1 - step, static_cast<uint8_t>(5 - step));
        }
    }
}

uint8_t* band_table() { return g_band_table; }
void set_band_table(uint8_t* table) { g_band_table = table; }

}  // namespace zv
