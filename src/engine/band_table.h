#pragma once

#include <cstdint>

namespace zv {

// The soft-edged V-shaped mask of the iris transition: 405 rows of 800 columns.
constexpr int32_t kBandColumns = 800;
constexpr int32_t kBandRows = 405;
constexpr int32_t kBandTableBytes = kBandColumns * kBandRows;

void build_band_table(uint8_t* table);

// The table built at start-up (nullptr before).
uint8_t* band_table();
void set_band_table(uint8_t* table);

}  // namespace zv
