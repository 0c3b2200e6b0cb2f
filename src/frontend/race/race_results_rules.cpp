/*
 * Holds the scoring and settings rules behind the results pages, as functions of their arguments
 * alone. Race points and the championship's length come from fixed tables. The two ordering
 * functions sort only the first `cars` slots and leave the rest in slot order. The last three
 * functions write into the settings record or a best-times table.
 */
#include "frontend/race/race_results_rules.h"

#include <algorithm>
#include <cstring>

namespace zv {
namespace {

// Place 3 scores 5, and place 7 or 0 scores 0.
constexpr std::array<int32_t, 6> kPlacePoints = {10, 7, 5, 3, 2, 1};
constexpr std::array<int32_t, 4> kChampionshipLength = {5, 6, 7, 7};
constexpr int32_t kLastGridPlace = 6;

bool podium(int32_t place) { return place >= 1 && place <= kQualifyingPlace; }

}  // namespace

int32_t place_points(int32_t place) {
    return place >= 1 && place <= 6 ? kPlacePoints[static_cast<size_t>(place - 1)] : 0;
}

int32_t championship_length(int32_t difficulty) {
    return kChampionshipLength[static_cast<size_t>(std::clamp(difficulty, 0, 3))];
}

// `raced` counts from 0: at difficulty 0 (length 5), the race with index 4 completes it.
bool championship_complete(int32_t difficulty, int32_t raced) { return raced >= championship_length(difficulty) - 1; }

bool championship_qualified(int32_t place1, int32_t place2, bool split) {
    return podium(place1) || (split && podium(place2));
}

std::array<int32_t, kResultCars> order_by_total(const std::array<int32_t, kResultCars>& totals, int32_t cars) {
    std::array<int32_t, kResultCars> order{};
    // Slots at or past `n` keep their own index in the returned order.
    const int32_t n = std::clamp(cars, 0, kResultCars);
    for (int32_t i = 0; i < kResultCars; ++i) {
        order[static_cast<size_t>(i)] = i;
    }
    std::stable_sort(order.begin(), order.begin() + n, [&](int32_t a, int32_t b) {
        return totals[static_cast<size_t>(a)] > totals[static_cast<size_t>(b)];
    });
    return order;
}

std::array<int32_t, kResultCars> order_by_place(const std::array<int32_t, kResultCars>& places, int32_t cars) {
    std::array<int32_t, kResultCars> order{};
    const int32_t n = std::clamp(cars, 0, kResultCars);
    for (int32_t i = 0; i < kResultCars; ++i) {
        order[static_cast<size_t>(i)] = i;
    }
    auto key = [&](int32_t slot) {
        const int32_t p = places[static_cast<size_t>(slot)];
        // Places of 0 or below sort as 9, after every real place; the stable sort keeps their slot
        // order.
        return p > 0 ? p : kResultCars + 1;
    };
    std::stable_sort(order.begin(), order.begin() + n, [&](int32_t a, int32_t b) { return key(a) < key(b); });
    return order;
}

void unlock_after_championship(SettingsBlock& block, int32_t difficulty) {
    if (difficulty >= kMirror) {
        block.bonus_car = 1;
        return;
    }
    const int32_t next = std::max(difficulty, 0) + 1;
    block.difficulty_unlocked = std::max(block.difficulty_unlocked, next);
    block.difficulty = next;
}

bool insert_best_time(BestTimes& table, double seconds, const char* name) {
    constexpr size_t kLast = kBestEntries - 1;
    // Non-positive times, NaN and times not strictly below the last entry are refused; an accepted
    // time takes the last entry's place.
    if (!(seconds > 0) || !(seconds < table.times[kLast])) {
        return false;
    }
    std::array<char, 4> tag{};
    if (name != nullptr) {
        // At most 3 characters; the zeroed tag keeps a terminator.
        std::strncpy(tag.data(), name, 3);
    }
    table.times[kLast] = seconds;
    table.tags[kLast] = tag;
    // Moves up only while strictly faster, so a time equal to an existing one stays below it.
    for (size_t i = kLast; i > 0 && table.times[i] < table.times[i - 1]; --i) {
        std::swap(table.times[i], table.times[i - 1]);
        std::swap(table.tags[i], table.tags[i - 1]);
    }
    return true;
}

void championship_grid(SettingsBlock& block, const std::array<int32_t, kResultCars>& places, int32_t cars) {
    for (int32_t k = 0; k < std::clamp(cars, 0, kResultCars); ++k) {
        const int32_t place = places[static_cast<size_t>(k)];
        if (place >= 1 && place <= kLastGridPlace) {
            // Place 1 gets grid 5 and place 6 gets grid 0; other places leave that slot's grid
            // entry as it was.
            block.grid_order[static_cast<size_t>(k)] = kLastGridPlace - place;
        }
    }
}

}  // namespace zv
