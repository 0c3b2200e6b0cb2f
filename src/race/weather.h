#pragma once

// Rain and snow around each view's car: one mesh of drops per view, drawn by nine objects on a
// 3 x 3 grid of cells around the car, and the rain's darker sky.
#include <cstdint>

namespace zv {

struct RaceWorld;

constexpr int32_t kWeatherFaces = 100;

// Whether the car's section lies in the weather of the track's weather kind.
bool weather_on(int32_t weather_kind, int32_t section);

void weather_reset();
void weather_tick(RaceWorld& world);
// The loudness of a view's weather voice (65536 = full).
int32_t weather_voice(int32_t view);
// Faces of a view's mesh.
int32_t weather_face_count(int32_t view);

}  // namespace zv
