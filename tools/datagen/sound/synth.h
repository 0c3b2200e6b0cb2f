#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/random.h"

// Building blocks for the synthesised sounds and music: noise, oscillators, envelopes, filters.
namespace zv::datagen {

inline constexpr int kSampleRate = 22050;
inline constexpr double kTwoPi = 6.283185307179586;

// Mono signal at kSampleRate, nominally within -1..1.
using Wave = std::vector<double>;

int samples_for(double seconds);

// The program-wide generator's recurrence, with its own seed per sound or song, so one sound
// stays the same whatever else is generated before it.
class Rng {
public:
    explicit Rng(uint32_t seed) : random_(seed) {}
    int next() { return random_.next(); }
    double unit() { return next() / 32768.0; }                 // [0, 1)
    double signed_unit() { return next() / 16384.0 - 1.0; }    // [-1, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // 0..n-1; two draws for ranges wider than one draw covers (positions in long loops).
    int below(int n) {
        if (n <= 0) {
            return 0;
        }
        if (n <= 32768) {
            return next() % n;
        }
        const int high = next();
        return ((high << 15) | next()) % n;
    }

private:
    RandomGenerator random_;
};

Wave white_noise(Rng& rng, int count);

// Angle of `cycles` whole turns spread over `period` samples: sin(cycle_angle(...)) repeats
// exactly every `period` samples, which is what makes loops seamless.
inline double cycle_angle(double cycles, int index, int period) {
    return kTwoPi * cycles * index / period;
}

inline double exp_decay(double t, double tau) { return std::exp(-t / tau); }

// Attack then exponential decay, 0 before t = 0.
double hit_envelope(double t, double attack, double tau);

// Linear ramps between points (time in seconds, level); flat before the first and after the last.
struct EnvPoint {
    double t;
    double level;
};
double envelope_at(const std::vector<EnvPoint>& points, double t);

// One-pole low-pass.
struct OnePole {
    double a = 1.0;
    double y = 0.0;
    void set(double cutoff_hz);
    double low(double x) { return y += a * (x - y); }
};

// Trapezoidal state-variable filter: stable for any cutoff below Nyquist, cheap to retune.
struct Svf {
    double g = 0.0, k = 1.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double ic1 = 0.0, ic2 = 0.0;
    double low = 0.0, band = 0.0, high = 0.0;
    void set(double cutoff_hz, double q);
    void tick(double x);
};

// Runs a filter over a loop twice and keeps the second pass, so the filter's state at the end
// of the loop matches its start and the filtered loop joins without a step.
template <typename Step>
Wave filter_loop(const Wave& in, Step step) {
    Wave out(in.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < in.size(); ++i) {
            const double y = step(in[i], static_cast<int>(i));
            if (pass == 1) {
                out[i] = y;
            }
        }
    }
    return out;
}

// Adds src, scaled, into dst starting at offset; with wrap the write wraps around dst (loops).
void add_into(Wave& dst, const Wave& src, long offset, double gain = 1.0, bool wrap = false);

double peak_of(const Wave& w);
void normalise(Wave& w, double peak);
void fade_in(Wave& w, int count);
void fade_out(Wave& w, int count);

// The rising zero crossing of a loop with the smallest step across it (the loop is circular).
int rising_zero_crossing(const Wave& loop);
Wave rotate(const Wave& loop, int start);

// Short band-limited noise burst (claps, drops, debris), tau in seconds.
Wave noise_burst(Rng& rng, double seconds, double centre_hz, double q, double attack, double tau);

}  // namespace zv::datagen
