#pragma once

// The particles of the boost: flames behind the car, the police light, the truck's exhaust.
#include <cstdint>

namespace zv {

struct RaceWorld;

inline constexpr int32_t kTruckModel = 8;
inline constexpr int32_t kPoliceModel = 3;

// Two flames while boosting (and in super boost every tenth tick ten more), the flashing light of
// the police car, the truck's exhaust puffs.
void boost_flames(RaceWorld& world, int32_t car);
// One exhaust puff of the truck on the side `side` (+1 or -1).
void truck_puff(RaceWorld& world, int32_t car, int32_t side);
// Ten flames at once, when a boost bursts.
void burst_flames(RaceWorld& world, int32_t car);

}  // namespace zv
