#pragma once

// The rules of the results pages, apart from their drawing: race points, qualification, the
// championship's length and standings, what a won championship unlocks, the best-times tables and
// the grid of the next championship race.
#include <array>
#include <cstdint>

#include "frontend/settings.h"

namespace zv {

inline constexpr int32_t kResultCars = 8;
inline constexpr int32_t kQualifyingPlace = 3;

// Points of a finishing place 1..6; 0 for any other.
int32_t place_points(int32_t place);
// Races in a championship of a difficulty: 5, 6, 7, 7.
int32_t championship_length(int32_t difficulty);
// True when the race with championship index `raced` is the last of its difficulty.
bool championship_complete(int32_t difficulty, int32_t raced);
// Player 1 on the podium, or with split screen player 2.
bool championship_qualified(int32_t place1, int32_t place2, bool split);
// Car slots by total, highest first; equal totals keep slot order.
std::array<int32_t, kResultCars> order_by_total(const std::array<int32_t, kResultCars>& totals, int32_t cars);
// Car slots by finishing place, first first; places of 0 (none) last, in slot order.
std::array<int32_t, kResultCars> order_by_place(const std::array<int32_t, kResultCars>& places, int32_t cars);
// A won championship: the next difficulty (and that difficulty selected), or after MIRROR the
// bonus car.
void unlock_after_championship(SettingsBlock& block, int32_t difficulty);
// Enters `seconds` for `name` when strictly faster than the fifth entry, then moves it up while
// strictly faster than the entry above. True when it entered the table.
bool insert_best_time(BestTimes& table, double seconds, const char* name);
// The grid of the next championship race: the winner starts last (slot k at 6 - its place).
void championship_grid(SettingsBlock& block, const std::array<int32_t, kResultCars>& places, int32_t cars);

}  // namespace zv
