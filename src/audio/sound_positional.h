#pragma once

#include <cstdint>

namespace zv {

// Where the race hears from, on the ground plane (world x and z). With two players sharing the
// screen, as long as not both have finished, `second` is set and car 1's position counts too.
struct SoundListener {
    double x = 0.0;
    double z = 0.0;
    bool second = false;
    double second_x = 0.0;
    double second_z = 0.0;
};

inline constexpr double kHearingRange = 1500.0;
inline constexpr double kHearingScale = 0.8;

void sound_set_listener(const SoundListener& listener);

// Loudness factor of a sound at (x, z): 1 at the listener, falling linearly to 0 at 1500 scaled
// units (0.8 per world unit); with a second listener the louder of the two.
double sound_distance_factor(double x, double z);

// Plays with the volume scaled by the distance factor; the handle, or 0 as sound_play.
int32_t sound_play_positional(int32_t bank, int32_t slot, int32_t number, int32_t loops, int32_t volume, int32_t rate,
                              int32_t priority_bias, double x, double z);

}  // namespace zv
