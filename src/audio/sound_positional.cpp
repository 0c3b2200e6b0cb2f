/*
 * Scales a sound's volume by its distance to one or two listeners on the ground plane, then starts
 * it as an ordinary voice; the listener is file-level state, so each positional play uses whatever
 * sound_set_listener stored last.
 */
#include "audio/sound_positional.h"

#include <cmath>

#include "audio/voices.h"

namespace zv {
namespace {

struct ListenerState {
    SoundListener listener;
};

ListenerState g_listener;

double factor_from(double x, double z, double lx, double lz) {
    const double d = kHearingScale * std::sqrt((x - lx) * (x - lx) + (z - lz) * (z - lz));
    // Linear falloff: at 937.5 world units d = 750, so f = (1500 - 750) / 1500 = 0.5; from 1875
    // units on it clamps to 0.
    const double f = (kHearingRange - d) / kHearingRange;
    return f > 0.0 ? f : 0.0;
}

}  // namespace

void sound_set_listener(const SoundListener& listener) { g_listener.listener = listener; }

double sound_distance_factor(double x, double z) {
    const SoundListener& l = g_listener.listener;
    double f = factor_from(x, z, l.x, l.z);
    if (l.second) {
        const double g = factor_from(x, z, l.second_x, l.second_z);
        f = g > f ? g : f;
    }
    return f;
}

int32_t sound_play_positional(int32_t bank, int32_t slot, int32_t number, int32_t loops, int32_t volume, int32_t rate,
                              int32_t priority_bias, double x, double z) {
    PlayRequest request;
    request.bank = bank;
    request.slot = slot;
    request.number = number;
    request.loops = loops;
    // Truncates toward zero: full volume 0x10000 at factor 0.5 gives 0x8000.
    request.volume = static_cast<int32_t>(std::trunc(volume * sound_distance_factor(x, z)));
    request.rate = rate;
    request.priority_bias = priority_bias;
    return sound_play(request);
}

}  // namespace zv
