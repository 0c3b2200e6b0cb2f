#pragma once

// Dark marks the rear wheels of a sliding car leave on the road, in a ring of flat objects that
// reuses the oldest marks.
#include <cstdint>

namespace zv {

struct RaceWorld;

constexpr int32_t kSkidMarkCount = 240;

// The mark colour of a surface code below 40, -1 when that surface takes no marks.
int32_t skid_mark_colour(int32_t surface_code);
// True when the car slides enough to mark the road.
bool car_slides(const RaceWorld& world, int32_t car);

void skid_marks_reset();
// Sets or clears each car's `skidding` and lays marks when the option is on.
void skid_marks_tick(RaceWorld& world);
int32_t skid_marks_laid();

}  // namespace zv
