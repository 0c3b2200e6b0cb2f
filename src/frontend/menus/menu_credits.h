#pragma once

#include <array>
#include <cstdint>

namespace zv {

// The credits shown when the menus sit idle: 16 pages of a role and up to three names; pages 1
// and 2 show the logos, pages 0 and 15 are empty.
constexpr int32_t kCreditsPageCount = 16;
constexpr int32_t kCreditsNameCount = 17;
constexpr int32_t kCreditsEmptyPage = -1;
constexpr int32_t kCreditsLogoPage = -2;

struct CreditsPage {
    int32_t role;                    // message id 13-24, or one of the markers above
    int32_t logo;                    // logo index on a logo page
    std::array<int8_t, 3> names;     // indices into the name list, -1 unused
};

extern const std::array<const char*, kCreditsNameCount> kCreditsNames;
extern const std::array<CreditsPage, kCreditsPageCount> kCreditsTable;

// The page the idle timer shows (ticks from 1080 on, 168 a page).
int32_t credits_page_of(double idle_ticks);

// Draws one page into the current destination (the menu frame).
void draw_credits_page(int32_t page);

}  // namespace zv
