#pragma once

#include <cstdint>

namespace zv {

// Effects switched on and off by words typed in the menus; the race reads them.
struct HiddenFeatures {
    int32_t tall_cars = 0;       // every car body three times as tall
    int32_t all_levels = 0;      // DIFFICULTY offers all four levels
    int32_t all_cars = 0;        // all eleven cars in the car lists
    int32_t flipping_view = 0;   // the race picture narrows, flips and widens
    int32_t invisible_cars = 0;  // only wheels and name tags are shown
    int32_t overhead_view = 0;   // in-race overhead view
    int32_t unused_flag = 0;     // toggled, read by nothing
};

HiddenFeatures& hidden_features();
// All off (program start).
void hidden_features_clear();

}  // namespace zv
