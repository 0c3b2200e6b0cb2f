/*
 * Signal helpers for the sound recipes: converting seconds to samples, white noise, envelopes, a
 * one-pole and a state-variable filter, mixing with optional wrap-around, peak scaling, fades and
 * loop alignment. Waves are plain vectors of doubles at kSampleRate. Each filter keeps its state
 * in its own fields between calls, so one filter instance should follow one signal, sample by
 * sample. rising_zero_crossing picks a start index, and rotate then moves that index to position 0
 * of the loop.
 */
#include "datagen/sound/synth.h"

#include <algorithm>

namespace zv::datagen {

// Rounds to the nearest sample: 0.5 s gives 11025.
int samples_for(double seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

Wave white_noise(Rng& rng, int count) {
    Wave w(static_cast<size_t>(count));
    for (double& s : w) {
        s = rng.signed_unit();
    }
    return w;
}

// With attack 0.01, t = 0.005 gives 0.5. At t = attack the decay starts from exp_decay(0) = 1, so
// the ramp and the decay meet at 1. An attack of 0 skips the ramp, because t = 0 falls straight
// through to the decay.
double hit_envelope(double t, double attack, double tau) {
    if (t < 0.0) {
        return 0.0;
    }
    if (t < attack) {
        return t / attack;
    }
    return exp_decay(t - attack, tau);
}

// Points must be in rising time order. With {0, 0} and {1, 1}, t = 0.25 gives 0.25. Two points
// with the same time never cause a division by zero, because t cannot be both at least a.t and
// below b.t.
double envelope_at(const std::vector<EnvPoint>& points, double t) {
    if (points.empty()) {
        return 0.0;
    }
    if (t <= points.front().t) {
        return points.front().level;
    }
    for (size_t i = 1; i < points.size(); ++i) {
        if (t < points[i].t) {
            const EnvPoint& a = points[i - 1];
            const EnvPoint& b = points[i];
            return a.level + (b.level - a.level) * (t - a.t) / (b.t - a.t);
        }
    }
    return points.back().level;
}

void OnePole::set(double cutoff_hz) { a = 1.0 - std::exp(-kTwoPi * cutoff_hz / kSampleRate); }

void Svf::set(double cutoff_hz, double q) {
    // The clamp keeps the tangent finite and the cutoff away from Nyquist. k = 1/q is the damping,
    // so a higher q rings more.
    const double fc = std::clamp(cutoff_hz, 10.0, kSampleRate * 0.45);
    g = std::tan(kTwoPi * 0.5 * fc / kSampleRate);
    k = 1.0 / q;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

// Advances one sample and updates both integrator states. The low, band and high outputs are read
// from the fields afterwards.
void Svf::tick(double x) {
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    low = v2;
    band = v1;
    high = x - k * v1 - v2;
}

void add_into(Wave& dst, const Wave& src, long offset, double gain, bool wrap) {
    const long n = static_cast<long>(dst.size());
    // An empty destination returns at once, which also keeps the wrap modulo below from dividing
    // by zero.
    if (n == 0) {
        return;
    }
    for (size_t i = 0; i < src.size(); ++i) {
        long at = offset + static_cast<long>(i);
        if (wrap) {
            // The double modulo maps negative positions too: with n = 100, -1 becomes 99 and 100
            // becomes 0.
            at = ((at % n) + n) % n;
        } else if (at < 0 || at >= n) {
            continue;
        }
        dst[static_cast<size_t>(at)] += src[i] * gain;
    }
}

double peak_of(const Wave& w) {
    double p = 0.0;
    for (double s : w) {
        p = std::max(p, std::fabs(s));
    }
    return p;
}

void normalise(Wave& w, double peak) {
    const double p = peak_of(w);
    // A silent wave (peak 0) is left unchanged instead of being divided by zero.
    if (p > 0.0) {
        for (double& s : w) {
            s *= peak / p;
        }
    }
}

void fade_in(Wave& w, int count) {
    // The first sample becomes 0 and the ramp ends at (n-1)/n. A count longer than the wave is cut
    // to the wave's length.
    const int n = std::min<int>(count, static_cast<int>(w.size()));
    for (int i = 0; i < n; ++i) {
        w[static_cast<size_t>(i)] *= static_cast<double>(i) / n;
    }
}

void fade_out(Wave& w, int count) {
    const int size = static_cast<int>(w.size());
    const int n = std::min(count, size);
    for (int i = 0; i < n; ++i) {
        // Mirror image of fade_in, counted from the end: the last sample becomes 0.
        w[static_cast<size_t>(size - 1 - i)] *= static_cast<double>(i) / n;
    }
}

int rising_zero_crossing(const Wave& loop) {
    const int n = static_cast<int>(loop.size());
    int best = 0;
    double best_size = -1.0;
    for (int i = 0; i < n; ++i) {
        // Index i-1 wraps, so sample 0 is compared with the last sample. If the loop has no rising
        // crossing at all, the result stays 0.
        const double before = loop[static_cast<size_t>((i + n - 1) % n)];
        const double at = loop[static_cast<size_t>(i)];
        // Prefer the gentlest crossing: the loop then starts on a small, rising value.
        if (before < 0.0 && at >= 0.0 && (best_size < 0.0 || at - before < best_size)) {
            best = i;
            best_size = at - before;
        }
    }
    return best;
}

// out[0] is loop[start], and positions past the end wrap to the front. An empty loop gives an
// empty wave.
Wave rotate(const Wave& loop, int start) {
    Wave out(loop.size());
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        out[i] = loop[(i + static_cast<size_t>(start)) % n];
    }
    return out;
}

// Drives the band output of a state-variable filter with white noise and shapes it with
// hit_envelope. The length is rounded through samples_for.
Wave noise_burst(Rng& rng, double seconds, double centre_hz, double q, double attack, double tau) {
    Wave w(static_cast<size_t>(samples_for(seconds)));
    Svf f;
    f.set(centre_hz, q);
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        f.tick(rng.signed_unit());
        w[i] = f.band * hit_envelope(t, attack, tau);
    }
    return w;
}

}  // namespace zv::datagen
