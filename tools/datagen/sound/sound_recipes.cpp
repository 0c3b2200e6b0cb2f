/*
 * Builds the game's sound effects from seeded random generators: looping beds such as engines,
 * tyres, skids, weather and ambience, and one-shots such as impacts, boosts, start beeps and menu
 * clicks. Loop sources fill an n-sample buffer whose sine parts complete whole cycles in that
 * span, often by reading a shared LoopSines table. loop_sound then turns the buffer into a
 * SynthSound that records where the loop starts and how long it is. One-shots are summed from
 * thump, chirp, partials and noise bursts and finished by one_shot, while sustained splices a
 * one-shot attack onto a loop. Recipes that draw random values seed their Rng with a fixed
 * constant, and the order of their draws fixes the output.
 */
#include "datagen/sound/sound_recipes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zv::datagen {
namespace {

// Length of the copy of the loop's end placed before the loop in loop_sound, so playback can start
// before the loop point and still run on without a seam.
constexpr int kLead = 1024;  // samples before a loop starts
constexpr int kTail = 256;   // samples after it ends

// Sample index to seconds. Every envelope and glide below is timed with it.
double t_of(size_t i) { return static_cast<double>(i) / kSampleRate; }

// sin(2π · cycles · i / n + offset): whole cycles over n samples, read from one table.
class LoopSines {
public:
    // The table holds one cycle of sine over n samples. Any whole number of cycles can then be
    // read by stepping through it faster.
    explicit LoopSines(int n) : n_(n), table_(static_cast<size_t>(n)) {
        for (int i = 0; i < n; ++i) {
            table_[static_cast<size_t>(i)] = std::sin(cycle_angle(1, i, n));
        }
    }
    // The index is (cycles · i + offset) mod n, which wraps exactly because the table spans one
    // whole cycle. For example, with n = 8, cycles = 3 and i = 3, the index is 9 % 8 = 1. Both
    // values must be non-negative, since a negative product would give a negative remainder.
    double at(long cycles, long i, long offset) const {
        return table_[static_cast<size_t>((cycles * i + offset) % n_)];
    }

private:
    long n_;
    Wave table_;
};

// A smooth random modulation that repeats with the loop, peak 1.
Wave loop_wobble(Rng& rng, int n, int min_cycles, int max_cycles, int count) {
    // Sums `count` sines, each with a random whole number of cycles per loop, a random phase and a
    // level in 0.4..1, so the sum repeats exactly every n samples.
    const LoopSines sines(n);
    Wave w(static_cast<size_t>(n), 0.0);
    for (int k = 0; k < count; ++k) {
        // below is exclusive at the top, so this draws from min_cycles to max_cycles inclusive.
        const int cycles = min_cycles + rng.below(max_cycles - min_cycles + 1);
        const long offset = rng.below(n);
        const double amp = rng.range(0.4, 1.0);
        for (int i = 0; i < n; ++i) {
            w[static_cast<size_t>(i)] += amp * sines.at(cycles, i, offset);
        }
    }
    // Scaling to peak 1 lets callers treat the wobble as a depth they multiply by their own
    // amount, as in 1 + rough · wobble.
    normalise(w, 1.0);
    return w;
}

enum class Pass { Low, Band };

// Noise through a state-variable filter, periodic over n samples.
Wave loop_noise(Rng& rng, int n, double cutoff, double q, Pass pass) {
    const Wave white = white_noise(rng, n);
    Svf f;
    f.set(cutoff, q);
    // The lambda receives each input sample and its index. Here the cutoff is fixed, so the index
    // is ignored, and the chosen output of the same filter state is returned.
    Wave out = filter_loop(white, [&](double x, int) {
        f.tick(x);
        return pass == Pass::Low ? f.low : f.band;
    });
    normalise(out, 1.0);
    return out;
}

// Noise whose band-pass centre follows a curve over a loop (wind).
Wave swept_noise(Rng& rng, const Wave& centre_hz, double q) {
    // The noise is as long as the centre curve, so the curve's index lines up with each filtered
    // sample.
    const Wave white = white_noise(rng, static_cast<int>(centre_hz.size()));
    Svf f;
    Wave out = filter_loop(white, [&](double x, int i) {
        // The filter is retuned on every sample so that its centre follows the curve as it
        // wanders.
        f.set(centre_hz[static_cast<size_t>(i)], q);
        f.tick(x);
        return f.band;
    });
    normalise(out, 1.0);
    return out;
}

// Sine that glides from f_start towards f_end with time constant `glide`, shaped as a hit.
Wave thump(double f_start, double f_end, double glide, double seconds, double attack, double tau) {
    // The phase is accumulated sample by sample instead of computed as sin(2π f t). A changing f
    // then bends the pitch without jumps in the waveform.
    Wave w(static_cast<size_t>(samples_for(seconds)));
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = t_of(i);
        // The frequency starts at f_end plus the gap to f_start, weighted by exp_decay(t, glide).
        // As that weight shrinks, the pitch settles towards f_end.
        const double f = f_end + (f_start - f_end) * exp_decay(t, glide);
        w[i] = std::sin(phase) * hit_envelope(t, attack, tau);
        phase += kTwoPi * f / kSampleRate;
    }
    return w;
}

// Sine gliding exponentially from f0 to f1 (bubbles, drops, tones).
Wave chirp(double f0, double f1, double seconds, double attack, double tau) {
    Wave w(static_cast<size_t>(samples_for(seconds)));
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = t_of(i);
        // Exponential glide: f equals f0 at t = 0 and f1 at t = seconds, and the geometric mean
        // halfway through. For example, 400 → 800 Hz gives about 566 Hz at the midpoint. f0 must
        // not be zero.
        const double f = f0 * std::pow(f1 / f0, t / seconds);
        w[i] = std::sin(phase) * hit_envelope(t, attack, tau);
        phase += kTwoPi * f / kSampleRate;
    }
    return w;
}

// Decaying partials (metal, wood, bells).
Wave partials(const std::vector<std::array<double, 3>>& freq_amp_tau, double seconds, Rng& rng) {
    Wave w(static_cast<size_t>(samples_for(seconds)), 0.0);
    for (const auto& p : freq_amp_tau) {
        // Each partial takes a random starting phase, so partials with related frequencies do not
        // all peak together at the onset.
        const double phase = rng.range(0.0, kTwoPi);
        for (size_t i = 0; i < w.size(); ++i) {
            const double t = t_of(i);
            // Each entry is {frequency Hz, amplitude, decay}. All partials share a 0.5 ms attack
            // and decay at their own rate.
            w[i] += p[1] * std::sin(kTwoPi * p[0] * t + phase) * hit_envelope(t, 0.0005, p[2]);
        }
    }
    return w;
}

// Tone made of odd harmonics up to `top` Hz: a soft-edged square.
double buzz(double phase, double f, double top) {
    double s = 0.0;
    // Only odd harmonics at 1/h strength below `top`. For f = 150 and top = 2000, h runs 1, 3, …,
    // 13, which is seven terms, because 15 · 150 passes the limit. If f ≥ top, the result is 0.
    for (int h = 1; h * f < top; h += 2) {
        s += std::sin(phase * h) / h;
    }
    return s;
}

// Short fades at both ends prevent clicks at the start and end. The loop start and length are both
// 0, which marks the sound as not looping.
SynthSound one_shot(Wave w, double peak) {
    fade_in(w, 8);
    fade_out(w, samples_for(0.01));
    normalise(w, peak);
    return {std::move(w), 0, 0};
}

// --- engines ---------------------------------------------------------------------------------

constexpr int kEngineLoop = kSampleRate / 2;  // 0.5 s holds whole cycles of every 2 Hz step

// Tone recipe for one engine. All of its sine parts are counted in cycles per half-second loop, so
// every part repeats within kEngineLoop.
struct EngineCharacter {
    int cycles;     // fundamental cycles per loop: idle firing frequency / 2 Hz (even)
    double tilt;    // harmonic roll-off
    int formant;    // harmonic lifted by the exhaust's resonance
    double burble;  // half orders: uneven firing
    double rough;   // unevenness from one firing to the next
    double noise;   // combustion noise
};

// One character per car model, in the model order of the catalogue.
constexpr std::array<EngineCharacter, 11> kEngines = {{
    {24, 1.10, 4, 0.00, 0.15, 0.20},  // small four, buzzy
    {22, 0.85, 6, 0.05, 0.10, 0.25},  // flat six, smooth rasp
    {18, 1.20, 3, 0.15, 0.30, 0.25},  // off-roader, lumpy
    {16, 1.00, 4, 0.45, 0.20, 0.15},  // police V8
    {16, 0.90, 5, 0.55, 0.25, 0.20},  // muscle V8
    {12, 1.40, 3, 0.10, 0.35, 0.35},  // bus diesel
    {20, 1.20, 4, 0.00, 0.20, 0.25},  // van
    {20, 1.00, 3, 0.20, 0.30, 0.30},  // air-cooled flat four, chattering
    {10, 1.50, 2, 0.20, 0.40, 0.40},  // truck diesel
    {14, 0.90, 5, 0.60, 0.25, 0.20},  // big-block V8
    {20, 0.70, 7, 0.35, 0.10, 0.25},  // race V8, bright
}};

// Builds one half-second engine loop. Harmonics shaped by tilt and a formant bump, plus optional
// half orders, form the tone. Band-passed hiss pulsing once per firing is then added, and a slow
// random wobble roughens the whole.
Wave engine_loop(const EngineCharacter& e, uint32_t seed) {
    Rng rng(seed);
    const int n = kEngineLoop;
    const LoopSines sines(n);
    // cycles per half second doubled gives Hz. For example, 24 cycles gives a 48 Hz fundamental.
    const double f0 = 2.0 * e.cycles;
    // Number of harmonics kept under about 2800 Hz, held to 6..48. For 24 cycles (48 Hz), 2800/48
    // is 58, so the count is capped at 48. With voice 1 doubling this to 96 Hz, the count is 29.
    const int harmonics = std::clamp(static_cast<int>(2800.0 / f0), 6, 48);
    struct Partial {
        long cycles;
        double amp;
        long offset;
    };
    std::vector<Partial> parts;
    for (int h = 1; h <= harmonics; ++h) {
        // Gaussian bump around the formant harmonic. The lift is 2.5 at h = formant, about 1.55
        // one and a half harmonics away, and near 1 further off.
        const double lift = 1.0 + 1.5 * std::exp(-std::pow((h - e.formant) / 1.5, 2.0));
        // Harmonic h completes h · cycles cycles per loop, so it stays loop-periodic. Its level
        // falls as h^-tilt.
        parts.push_back({static_cast<long>(h) * e.cycles, std::pow(h, -e.tilt) * lift, rng.below(n)});
    }
    if (e.burble > 0.0) {
        for (int k = 0; k < harmonics / 2; ++k) {
            // Half orders land at (2k+1) · cycles / 2 in integer arithmetic, so they are exact
            // only when cycles is even. An odd count truncates them.
            parts.push_back({static_cast<long>(2 * k + 1) * e.cycles / 2,
                             e.burble * 0.6 * std::pow(k + 0.5, -e.tilt), rng.below(n)});
        }
    }
    Wave tone(static_cast<size_t>(n), 0.0);
    for (const Partial& p : parts) {
        for (int i = 0; i < n; ++i) {
            tone[static_cast<size_t>(i)] += p.amp * sines.at(p.cycles, i, p.offset);
        }
    }
    normalise(tone, 1.0);

    // Combustion noise comes in bursts, one per firing.
    const double noise_centre = std::clamp(f0 * e.formant * 3.0, 600.0, 3000.0);
    // The hiss and the wobble draw from the same rng after the harmonic offsets, so changing the
    // harmonic count also changes them.
    Wave hiss = loop_noise(rng, n, noise_centre, 1.0, Pass::Band);
    // Wobble rates range from 1 cycle per loop up to the firing count, so the roughness runs from
    // slow surges to changes between firings.
    const Wave wobble = loop_wobble(rng, n, 1, e.cycles, 5);
    Wave out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const size_t u = static_cast<size_t>(i);
        // Raised cosine to the fourth power: one narrow peak per fundamental cycle. It gates the
        // hiss into a burst at each firing.
        const double pulse = std::pow(0.5 + 0.5 * std::cos(cycle_angle(e.cycles, i, n)), 4.0);
        // The hiss is added at e.noise strength, and the sum is then amplitude-modulated by
        // ±rough.
        out[u] = (tone[u] + e.noise * hiss[u] * pulse) * (1.0 + e.rough * wobble[u]);
    }
    return out;
}

// --- loops of noise ----------------------------------------------------------------------------

// Short ticks scattered around a loop (stones, drops): each a decaying sine.
void scatter_ticks(Wave& loop, Rng& rng, int count, double f_lo, double f_hi, double tau_lo,
                   double tau_hi, double amp) {
    // Each tick is a single decaying partial about six decay-times long, dropped at a random place
    // in the loop.
    for (int k = 0; k < count; ++k) {
        const double tau = rng.range(tau_lo, tau_hi);
        // Product of two uniform draws: it leans towards small values, so most ticks are quiet and
        // only a few reach full amp.
        const double a = amp * (0.2 + 0.8 * rng.unit() * rng.unit());
        const Wave tick = partials({{rng.range(f_lo, f_hi), 1.0, tau}}, tau * 6.0, rng);
        add_into(loop, tick, rng.below(static_cast<int>(loop.size())), a, true);
    }
}

// Adds short rising chirps as bubbles. Each lasts 20–60 ms, rises by a factor of 1.4–2.2 and
// decays over 35% of its length.
void scatter_bubbles(Wave& loop, Rng& rng, int count, double f_lo, double f_hi, double amp) {
    for (int k = 0; k < count; ++k) {
        const double f = rng.range(f_lo, f_hi);
        const double len = rng.range(0.02, 0.06);
        const Wave b = chirp(f, f * rng.range(1.4, 2.2), len, 0.002, len * 0.35);
        add_into(loop, b, rng.below(static_cast<int>(loop.size())), amp * rng.range(0.3, 1.0), true);
    }
}

// Weighted sum of waves. The first entry sets the length, so the list must not be empty.
Wave mixed(std::initializer_list<std::pair<const Wave*, double>> parts) {
    Wave out(parts.begin()->first->size(), 0.0);
    for (const auto& [w, gain] : parts) {
        add_into(out, *w, 0, gain);
    }
    return out;
}

// centre is the band-pass centre in Hz, q the filter Q, and gusts the depth of the level dips,
// from 0 to 1.
struct WindCharacter {
    double centre;
    double q;
    double depth;  // octaves the centre wanders
    double gusts;
};

// Four-second wind: band-passed noise whose centre wanders over 1–4 cycles per loop, plus a low
// rumble, with the level dipping in gusts.
Wave wind_loop(uint32_t seed, const WindCharacter& c) {
    Rng rng(seed);
    const int n = 4 * kSampleRate;
    const Wave wander = loop_wobble(rng, n, 1, 4, 3);
    const Wave gust = loop_wobble(rng, n, 1, 3, 3);
    Wave centre(static_cast<size_t>(n));
    for (size_t i = 0; i < centre.size(); ++i) {
        // The wander lies in -1..1, so the centre ranges over ±depth octaves. For example, 500 Hz
        // with depth 1 spans 250 to 1000 Hz.
        centre[i] = c.centre * std::pow(2.0, c.depth * wander[i]);
    }
    const Wave howl = swept_noise(rng, centre, c.q);
    const Wave rumble = loop_noise(rng, n, 160.0, 0.7, Pass::Low);
    Wave out(static_cast<size_t>(n));
    for (size_t i = 0; i < out.size(); ++i) {
        // The gust factor runs from 1 − gusts to 1. With gusts = 0.6, the wind falls to 40% at its
        // weakest.
        out[i] = (howl[i] + 0.35 * rumble[i]) * (1.0 - c.gusts + c.gusts * (0.5 + 0.5 * gust[i]));
    }
    return out;
}

// Three-second rain: a high hiss and a low roar as a bed, with many short high ticks and a few
// longer, lower drops.
Wave rain_loop(uint32_t seed) {
    Rng rng(seed);
    const int n = 3 * kSampleRate;
    const Wave hiss = loop_noise(rng, n, 3200.0, 0.5, Pass::Band);
    const Wave roar = loop_noise(rng, n, 300.0, 0.7, Pass::Low);
    Wave out = mixed({{&hiss, 0.35}, {&roar, 0.15}});
    scatter_ticks(out, rng, 1500, 1500.0, 5000.0, 0.002, 0.006, 0.5);
    scatter_ticks(out, rng, 40, 900.0, 2200.0, 0.01, 0.03, 0.4);  // drops on puddles
    return out;
}

// Three-second water: babbling band noise pulsed by a 3–20 Hz flutter (9–60 cycles per loop), with
// ninety bubbles on top.
Wave water_loop(uint32_t seed, double babble_hz, double blub_lo, double blub_hi) {
    Rng rng(seed);
    const int n = 3 * kSampleRate;
    const Wave babble = loop_noise(rng, n, babble_hz, 0.6, Pass::Band);
    const Wave flutter = loop_wobble(rng, n, 9, 60, 6);
    Wave out(static_cast<size_t>(n));
    for (size_t i = 0; i < out.size(); ++i) {
        // The flutter sets the level between 0.2 and 1.0 of the babble.
        out[i] = 0.5 * babble[i] * (0.6 + 0.4 * flutter[i]);
    }
    scatter_bubbles(out, rng, 90, blub_lo, blub_hi, 0.35);
    return out;
}

// A four-second loop holding one wave. As the swell rises and falls, the noise brightens and grows
// louder, and fine hiss appears only near the crest.
Wave surf_loop(uint32_t seed) {
    Rng rng(seed);
    const int n = 4 * kSampleRate;
    const Wave white = white_noise(rng, n);
    Svf f;
    // Squared raised cosine: 0 at the loop's start and end and 1 in the middle, so the loop joins
    // at the quiet trough.
    auto swell = [n](int i) { return std::pow(0.5 - 0.5 * std::cos(cycle_angle(1, i, n)), 2.0); };
    Wave wash = filter_loop(white, [&](double x, int i) {
        // The low-pass cutoff rises from 300 Hz at the trough to 2800 Hz at the crest.
        f.set(300.0 + 2500.0 * swell(i), 0.6);
        f.tick(x);
        return f.low;
    });
    normalise(wash, 1.0);
    const Wave hiss = loop_noise(rng, n, 5000.0, 0.7, Pass::Band);
    Wave out(static_cast<size_t>(n));
    for (size_t i = 0; i < out.size(); ++i) {
        const double s = swell(static_cast<int>(i));
        // The wash never falls below 25%, while the hiss scales fully with the swell.
        out[i] = wash[i] * (0.25 + 0.75 * s) + 0.12 * hiss[i] * s;
    }
    return out;
}

// Six talkers. Each is narrow band noise at one random vowel-like centre, chopped into 12–24
// syllables per four-second loop. A slow swell over the whole follows.
Wave crowd_loop(uint32_t seed) {
    Rng rng(seed);
    const int n = 4 * kSampleRate;
    const LoopSines sines(n);
    Wave out(static_cast<size_t>(n), 0.0);
    const std::array<double, 6> formants = {450.0, 650.0, 850.0, 1150.0, 1600.0, 2400.0};
    for (int talker = 0; talker < 6; ++talker) {
        // Q 4 keeps each voice narrow enough to sound vowel-like. Several talkers may share a
        // centre.
        const Wave voice = loop_noise(rng, n, formants[static_cast<size_t>(rng.below(6))], 4.0, Pass::Band);
        const int syllables = 12 + rng.below(13);  // 3 to 6 a second
        const long offset = rng.below(n);
        const double level = rng.range(0.5, 1.0);
        for (int i = 0; i < n; ++i) {
            // The syllable envelope is squared to sharpen each syllable and leave gaps between
            // them.
            const double s = 0.5 + 0.5 * sines.at(syllables, i, offset);
            out[static_cast<size_t>(i)] += level * voice[static_cast<size_t>(i)] * s * s;
        }
    }
    // One or two slow swells per loop vary the crowd level by ±25%.
    const Wave swell = loop_wobble(rng, n, 1, 2, 2);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] *= 0.75 + 0.25 * swell[i];
    }
    return out;
}

// A one-shot that settles into a loop: the attack crossfades into the loop over `xfade`
// samples, and `release` samples of the loop fade out after it.
SynthSound sustained(Wave attack, const Wave& loop_in, int xfade, int release, double peak) {
    // The loop is rotated to start on a rising zero crossing, so the splice with the attack and
    // the loop point both start near zero.
    const Wave loop = rotate(loop_in, rising_zero_crossing(loop_in));
    const long n = static_cast<long>(loop.size());
    const long a = static_cast<long>(attack.size());
    // Wraps any index, negative ones included, into the loop. For example, k = −1 reads the loop's
    // last sample.
    auto loop_at = [&](long k) { return loop[static_cast<size_t>(((k % n) + n) % n)]; };
    // Crossfades the last xfade samples of the attack into the loop's final samples. The attack
    // therefore ends on loop[n−1], and the loop[0] that follows continues it without a seam.
    for (long k = std::max(0L, a - xfade); k < a; ++k) {
        // The weight rises from 0 towards 1 across the crossfade. If the attack is shorter than
        // xfade, the fade starts part-way, with the weight already above 0.
        const double w = static_cast<double>(k - (a - xfade)) / xfade;
        attack[static_cast<size_t>(k)] = (1.0 - w) * attack[static_cast<size_t>(k)] + w * loop_at(k - a);
    }
    Wave out = std::move(attack);
    for (long k = 0; k < n; ++k) {
        out.push_back(loop_at(k));
    }
    // The release replays the loop from its start, as the next cycle would, fading linearly to
    // silence. A release longer than the loop wraps around it.
    for (long k = 0; k < release; ++k) {
        out.push_back(loop_at(k) * (1.0 - static_cast<double>(k) / release));
    }
    fade_in(out, 8);
    // A single normalisation of the whole sound keeps the attack, loop and release in their
    // relative levels, so the loop stays seamless.
    normalise(out, peak);
    // The loop starts right after the attack and spans n samples.
    return {std::move(out), static_cast<int>(a), static_cast<int>(n)};
}

}  // namespace

// Lays out lead samples from the loop's end, the loop itself, and tail samples from its start. The
// loop point lands at index lead with length n, and every sample around it is a true neighbour in
// the loop.
SynthSound loop_sound(const Wave& loop_in, int lead, int tail, double peak) {
    // Starting on a rising zero crossing places the loop point near zero.
    Wave loop = rotate(loop_in, rising_zero_crossing(loop_in));
    normalise(loop, peak);
    const long n = static_cast<long>(loop.size());
    Wave out;
    out.reserve(static_cast<size_t>(lead + n + tail));
    // k runs from −lead, and the double modulo wraps negative indices. With lead 1024, out[0] is
    // loop[n−1024] and out[1024] is loop[0].
    for (long k = -lead; k < n + tail; ++k) {
        out.push_back(loop[static_cast<size_t>(((k % n) + n) % n)]);
    }
    return {std::move(out), lead, static_cast<int>(n)};
}

// Picks the model's character, and for voice 1 makes a higher, brighter variant: twice the
// firings, less roll-off, a higher formant, less burble, more hiss and less roughness. Doubling
// keeps cycles even, so the half orders stay exact.
SynthSound car_engine(int model, int voice) {
    EngineCharacter e = kEngines[static_cast<size_t>(model)];
    if (voice == 1) {
        e.cycles *= 2;
        e.tilt -= 0.35;
        e.formant += 2;
        e.burble *= 0.3;
        e.noise *= 1.6;
        e.rough *= 0.7;
    }
    // The seed is 7000 + model·10 + voice, so each model and voice pair gets its own repeatable
    // sound.
    return loop_sound(engine_loop(e, 7000u + static_cast<uint32_t>(model) * 10u + static_cast<uint32_t>(voice)),
                      kLead, kTail, 0.8);
}

SynthSound ghost_engine() {
    // Two engines a whisker apart beat slowly against each other: a shimmering engine.
    const EngineCharacter a{18, 1.3, 3, 0.0, 0.1, 0.0};
    // One cycle more per loop gives 38 Hz against 36 Hz, so harmonic h beats at 2h Hz. The formant
    // also shifts by one. burble is 0, so the odd cycle count never reaches the half-order path.
    const EngineCharacter b{19, 1.3, 4, 0.0, 0.1, 0.0};
    const Wave first = engine_loop(a, 7501);
    const Wave second = engine_loop(b, 7502);
    Rng rng(7503);
    // Length kEngineLoop, the same as both engines, so the three buffers line up sample for
    // sample.
    const Wave air = loop_noise(rng, kEngineLoop, 2500.0, 0.8, Pass::Band);
    Wave out(first.size());
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = first[i] + 0.8 * second[i] + 0.15 * air[i];
    }
    return loop_sound(out, kLead, kTail, 0.7);
}

// One-second tyre loop. Surface class 0 gets tarmac roar and tread hum. Any other class gets
// loose-surface rumble, crunch and stone ticks.
SynthSound rolling(int surface_class) {
    const int n = kSampleRate;
    Rng rng(7100u + static_cast<uint32_t>(surface_class));
    if (surface_class == 0) {
        // Tyres on tarmac: a low roar with the hum of the tread.
        const LoopSines sines(n);
        const Wave roar = loop_noise(rng, n, 500.0, 0.7, Pass::Low);
        const Wave hum = loop_noise(rng, n, 180.0, 2.0, Pass::Band);
        Wave out = mixed({{&roar, 0.6}, {&hum, 0.5}});
        for (int h = 1; h <= 6; ++h) {
            const long offset = rng.below(n);
            for (int i = 0; i < n; ++i) {
                // With a one-second loop, 85·h cycles is 85·h Hz: tread tones at 85, 170, … 510
                // Hz, weakening as 1/h.
                out[static_cast<size_t>(i)] += 0.25 / h * sines.at(85L * h, i, offset);
            }
        }
        return loop_sound(out, kLead, kTail, 0.8);
    }
    // Loose surface: rumble, crunch and stones.
    const Wave roar = loop_noise(rng, n, 350.0, 0.7, Pass::Low);
    const Wave crunch = loop_noise(rng, n, 1800.0, 0.8, Pass::Band);
    Wave out = mixed({{&roar, 0.6}, {&crunch, 0.4}});
    // 180 short, bright ticks per second stand for thrown stones.
    scatter_ticks(out, rng, 180, 1500.0, 5000.0, 0.0015, 0.004, 0.8);
    return loop_sound(out, kLead, kTail, 0.8);
}

// Classes 0 and 7 squeal, with class 0 lower and with less vibrato and hiss. Class 1 scrapes as
// gravel, and every other class as dirt.
SynthSound skid(int surface_class) {
    const int n = kSampleRate;
    Rng rng(7200u + static_cast<uint32_t>(surface_class));
    if (surface_class == 0 || surface_class == 7) {
        // Squealing tyres: a wavering tone with its overtones over a hiss.
        const bool road = surface_class == 0;
        // Over a one-second loop, cycle counts equal Hz. A whole number of pitch and vibrato
        // cycles keeps the squeal periodic.
        const int pitch = road ? 1000 : 1240;
        const int vibrato = road ? 5 : 7;
        const Wave hiss = loop_noise(rng, n, road ? 2500.0 : 3000.0, 1.5, Pass::Band);
        const Wave chatter = loop_wobble(rng, n, 20, 45, 3);
        Wave out(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const size_t u = static_cast<size_t>(i);
            // Vibrato of ±6 radians of phase at 5 or 7 Hz swings the pitch by about ±30 Hz on the
            // road and ±42 Hz otherwise.
            const double ph = cycle_angle(pitch, i, n) + 6.0 * std::sin(cycle_angle(vibrato, i, n));
            const double tone = std::sin(ph) + 0.35 * std::sin(2.0 * ph) + 0.2 * std::sin(3.0 * ph);
            // The level wavers by ±0.2 at 3 Hz, plus a little chatter.
            const double level = 0.8 + 0.2 * std::sin(cycle_angle(3, i, n)) + 0.1 * chatter[u];
            out[u] = tone * level + (road ? 0.25 : 0.4) * hiss[u];
        }
        return loop_sound(out, kLead, kTail, 0.8);
    }
    // Sliding over gravel or dirt: scraping noise and stones.
    const bool gravel = surface_class == 1;
    const Wave scrape = loop_noise(rng, n, gravel ? 1600.0 : 700.0, gravel ? 0.7 : 0.9, Pass::Band);
    const Wave rumble = loop_noise(rng, n, 300.0, 0.7, Pass::Low);
    const Wave flutter = loop_wobble(rng, n, 6, 20, 4);
    Wave out(static_cast<size_t>(n));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = 0.6 * scrape[i] * (0.75 + 0.25 * flutter[i]) + 0.35 * rumble[i];
    }
    // Gravel gets 400 stone ticks per second, and dirt gets 150.
    scatter_ticks(out, rng, gravel ? 400 : 150, 1200.0, 4500.0, 0.0015, 0.005, 0.7);
    return loop_sound(out, kLead, kTail, 0.8);
}

// Layers, in order: a short low-passed noise slam, a falling 110→55 Hz thump, six decaying metal
// partials, a longer band scrape and 40 falling bits. All of it is faded over the last 0.1 s.
SynthSound crash() {
    Rng rng(7301);
    const double len = 1.4;
    Wave w(static_cast<size_t>(samples_for(len)), 0.0);
    OnePole lp;
    lp.set(5000.0);
    for (size_t i = 0; i < w.size(); ++i) {
        w[i] = lp.low(rng.signed_unit()) * hit_envelope(t_of(i), 0.002, 0.06);
    }
    add_into(w, thump(110.0, 55.0, 0.1, len, 0.002, 0.12), 0, 0.8);
    std::vector<std::array<double, 3>> metal;
    const std::array<double, 6> freqs = {310, 527, 893, 1420, 2150, 3120};
    for (size_t k = 0; k < freqs.size(); ++k) {
        // Each partial's frequency is jittered ±3%. Level and decay fall with k, from 0.5/0.35 for
        // the lowest to 0.2/0.10 for the highest.
        metal.push_back({freqs[k] * rng.range(0.97, 1.03), 0.5 - 0.06 * static_cast<double>(k), 0.35 - 0.05 * static_cast<double>(k)});
    }
    add_into(w, partials(metal, len, rng), 0, 0.6);
    Svf scrape;
    scrape.set(1200.0, 1.0);
    for (size_t i = 0; i < w.size(); ++i) {
        scrape.tick(rng.signed_unit());
        w[i] += 0.4 * scrape.band * hit_envelope(t_of(i), 0.01, 0.3);
    }
    // Glass and bits falling, thinning out.
    for (int k = 0; k < 40; ++k) {
        // The times cluster early, since the product of two uniform draws leans small. Each bit's
        // level falls as 1 − t, so the debris thins out.
        const double t = 0.05 + 0.9 * rng.unit() * rng.unit();
        const Wave bit = noise_burst(rng, 0.03, rng.range(3000.0, 6000.0), 8.0, 0.0005, 0.006);
        // Bits land between 0.05 and 0.95 s. The latest is at 2.5% level.
        add_into(w, bit, samples_for(t), 0.5 * (1.0 - t));
    }
    fade_out(w, samples_for(0.1));
    return one_shot(std::move(w), 0.9);
}

// Low thud: a 95→40 Hz thump with a short burst of noise low-passed at 400 Hz for impact.
SynthSound landing() {
    Rng rng(7302);
    Wave w = thump(95.0, 40.0, 0.06, 0.5, 0.003, 0.11);
    OnePole lp;
    lp.set(400.0);
    for (size_t i = 0; i < w.size(); ++i) {
        w[i] += 2.0 * lp.low(rng.signed_unit()) * hit_envelope(t_of(i), 0.001, 0.04);
    }
    return one_shot(std::move(w), 0.85);
}

// Lighter than landing: a quicker 130→60 Hz thump with a band noise burst around 900 Hz.
SynthSound bump() {
    Rng rng(7303);
    Wave w = thump(130.0, 60.0, 0.04, 0.3, 0.002, 0.07);
    add_into(w, noise_burst(rng, 0.3, 900.0, 3.0, 0.002, 0.03), 0, 1.5);
    return one_shot(std::move(w), 0.8);
}

// Wooden knock: four quickly decaying partials plus a very short noise click on the attack.
SynthSound knock() {
    Rng rng(7304);
    Wave w = partials({{190, 1.0, 0.05}, {430, 0.6, 0.035}, {760, 0.4, 0.02}, {1210, 0.2, 0.012}}, 0.25, rng);
    for (size_t i = 0; i < w.size(); ++i) {
        w[i] += 0.5 * rng.signed_unit() * hit_envelope(t_of(i), 0.0003, 0.002);
    }
    return one_shot(std::move(w), 0.85);
}

// 2.5 s explosion: a noise crack, a filtered rumble whose cutoff sinks over time, a deep 60→30 Hz
// thump and sixty debris bursts.
SynthSound explosion() {
    Rng rng(7305);
    const double len = 2.5;
    Wave w(static_cast<size_t>(samples_for(len)), 0.0);
    Svf low;
    double brown = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = t_of(i);
        // The rumble filter is retuned only every 64 samples. Its cutoff is 120 Hz plus an 1100 Hz
        // share that shrinks with exp_decay.
        if (i % 64 == 0) {
            low.set(120.0 + 1100.0 * exp_decay(t, 0.4), 0.7);
        }
        // Leaky integration of white noise gives a low-heavy noise. The 0.98 leak keeps it from
        // drifting away.
        brown = 0.98 * brown + 0.2 * rng.signed_unit();
        low.tick(brown);
        w[i] = rng.signed_unit() * hit_envelope(t, 0.001, 0.025) + 1.5 * low.low * hit_envelope(t, 0.015, 0.7);
    }
    add_into(w, thump(60.0, 30.0, 0.3, len, 0.005, 0.35), 0, 0.9);
    for (int k = 0; k < 60; ++k) {
        // Debris lands between 0.05 and 1.8 s, mostly early. Its level falls linearly towards the
        // end of the sound, to about 0.22 at the latest.
        const double t = 0.05 + 1.75 * rng.unit() * rng.unit();
        add_into(w, noise_burst(rng, 0.05, rng.range(800.0, 2500.0), 2.0, 0.0005, 0.01), samples_for(t),
                 0.8 * (1.0 - t / len));
    }
    fade_out(w, samples_for(0.3));
    return one_shot(std::move(w), 0.9);
}

// Boing: pitch rises from 220 Hz towards 550 Hz as 1 − exp_decay grows, wobbling ±8% at 11 Hz. A
// short noise pop is mixed in.
SynthSound restore_shape() {
    // The body springs back into shape: a rising, wobbling boing after a pop.
    Rng rng(7306);
    const double len = 0.6;
    Wave w(static_cast<size_t>(samples_for(len)));
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = t_of(i);
        const double f = 220.0 * (1.0 + 1.5 * (1.0 - exp_decay(t, 0.08))) * (1.0 + 0.08 * std::sin(kTwoPi * 11.0 * t));
        w[i] = (std::sin(phase) + 0.3 * std::sin(2.0 * phase)) * hit_envelope(t, 0.005, 0.18) +
               0.4 * rng.signed_unit() * hit_envelope(t, 0.0005, 0.008);
        // The phase is accumulated because the frequency changes every sample.
        phase += kTwoPi * f / kSampleRate;
    }
    return one_shot(std::move(w), 0.8);
}

// Splash: band noise, high spray that swells after the hit, a soft low thump and thirty rising
// droplet chirps.
SynthSound splash() {
    Rng rng(7307);
    const double len = 1.3;
    Wave w = noise_burst(rng, len, 1200.0, 0.7, 0.002, 0.09);
    Svf spray;
    spray.set(2500.0, 0.7);
    for (size_t i = 0; i < w.size(); ++i) {
        spray.tick(rng.signed_unit());
        w[i] += 0.5 * spray.high * hit_envelope(t_of(i), 0.02, 0.35);
    }
    add_into(w, thump(90.0, 70.0, 0.05, 0.3, 0.003, 0.06), 0, 0.4);
    for (int k = 0; k < 30; ++k) {
        const double t = rng.range(0.05, 0.9);
        const double f = rng.range(300.0, 900.0);
        const double l = rng.range(0.025, 0.05);
        // Each droplet rises an octave in 25–50 ms. Later droplets are quieter, in proportion to 1
        // − t/len.
        add_into(w, chirp(f, 2.0 * f, l, 0.001, 0.012), samples_for(t), rng.range(0.2, 0.5) * (1.0 - t / len));
    }
    fade_out(w, samples_for(0.2));
    return one_shot(std::move(w), 0.85);
}

// Four-second thunder: a sharp crack, a deep leaky-integrated rumble shaped by a main roll plus
// eight random later rolls, and a mid band layer that starts 30 ms late.
SynthSound thunder() {
    Rng rng(7308);
    const double len = 4.0;
    Wave w(static_cast<size_t>(samples_for(len)), 0.0);
    // Each lump is {start time, level, decay}. The rolls begin between 0.05 and 2.25 s.
    std::vector<std::array<double, 3>> lumps;  // time, level, decay of each roll
    for (int k = 0; k < 8; ++k) {
        lumps.push_back({0.05 + 2.2 * rng.unit(), rng.range(0.4, 1.0), rng.range(0.25, 0.7)});
    }
    Svf low;
    low.set(180.0, 0.7);
    Svf mid;
    mid.set(600.0, 0.8);
    OnePole crack;
    crack.set(3000.0);
    double brown = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = t_of(i);
        brown = 0.985 * brown + 0.15 * rng.signed_unit();
        low.tick(brown);
        mid.tick(rng.signed_unit());
        double roll = hit_envelope(t, 0.2, 1.3);
        for (const auto& l : lumps) {
            // Each lump's envelope is evaluated at the time since that lump's start.
            roll += l[1] * hit_envelope(t - l[0], 0.08, l[2]);
        }
        // The crack, the rumble under the roll envelope, and the delayed mid band are summed.
        w[i] = crack.low(rng.signed_unit()) * hit_envelope(t, 0.002, 0.05) * 2.0 + 2.5 * low.low * roll +
               0.4 * mid.band * hit_envelope(t - 0.03, 0.01, 0.25);
    }
    fade_out(w, samples_for(0.6));
    return one_shot(std::move(w), 0.9);
}

// 0.35 s rising whoosh spliced via sustained onto a one-second jet loop with a 140/280/420 Hz tone
// that flutters at 9 Hz.
SynthSound boost() {
    Rng rng(7401);
    const Wave attack_noise = white_noise(rng, samples_for(0.35));
    Svf sweep;
    OnePole roar;
    roar.set(200.0);
    Wave attack(attack_noise.size());
    for (size_t i = 0; i < attack.size(); ++i) {
        const double t = t_of(i);
        // Exponential sweep of the band centre from 300 Hz at t = 0 to 2500 Hz at 0.35 s.
        sweep.set(300.0 * std::pow(2500.0 / 300.0, t / 0.35), 1.2);
        sweep.tick(attack_noise[i]);
        // The linear ramp t/0.35 makes the attack grow from silence into full level at the splice.
        attack[i] = (sweep.band * 2.0 + roar.low(attack_noise[i]) * 3.0) * (t / 0.35);
    }
    const int n = kSampleRate;
    const LoopSines sines(n);
    const Wave jet = loop_noise(rng, n, 1800.0, 0.8, Pass::Band);
    const Wave rumble = loop_noise(rng, n, 220.0, 0.7, Pass::Low);
    Wave loop = mixed({{&jet, 0.6}, {&rumble, 0.7}});
    for (int i = 0; i < n; ++i) {
        // 9 and 140·k cycles per one-second loop are whole numbers, so the tone repeats exactly
        // within the loop.
        const double flutter = 1.0 + 0.2 * std::sin(cycle_angle(9, i, n));
        loop[static_cast<size_t>(i)] += 0.2 * flutter *
            (sines.at(140, i, 0) + 0.5 * sines.at(280, i, 100) + 0.3 * sines.at(420, i, 300));
    }
    // Both parts are set to the same peak before splicing, so the crossfade does not jump in
    // level.
    normalise(attack, 0.9);
    normalise(loop, 0.9);
    // Crossfade over 0.08 s, then release over 0.4 s, with a final peak of 0.85.
    return sustained(std::move(attack), loop, samples_for(0.08), samples_for(0.4), 0.85);
}

// Like boost, but brighter: the noise sweeps 400→3500 Hz, and a sine rises from 150 to 500 Hz
// beneath it. The loop carries 500/750/1000 Hz tones.
SynthSound super_boost() {
    Rng rng(7402);
    const Wave attack_noise = white_noise(rng, samples_for(0.3));
    Svf sweep;
    Wave attack(attack_noise.size());
    double phase = 0.0;
    for (size_t i = 0; i < attack.size(); ++i) {
        const double t = t_of(i);
        sweep.set(400.0 * std::pow(3500.0 / 400.0, t / 0.3), 1.0);
        sweep.tick(attack_noise[i]);
        attack[i] = (sweep.band * 2.0 + 0.6 * std::sin(phase)) * (t / 0.3);
        // The sine's frequency glides exponentially, so its phase is accumulated per sample.
        phase += kTwoPi * (150.0 * std::pow(500.0 / 150.0, t / 0.3)) / kSampleRate;
    }
    const int n = kSampleRate;
    const LoopSines sines(n);
    const Wave jet = loop_noise(rng, n, 2500.0, 0.6, Pass::Band);
    const Wave rumble = loop_noise(rng, n, 250.0, 0.7, Pass::Low);
    Wave loop = mixed({{&jet, 0.7}, {&rumble, 0.8}});
    for (int i = 0; i < n; ++i) {
        loop[static_cast<size_t>(i)] += 0.3 * sines.at(500, i, 0) + 0.2 * sines.at(750, i, 50) +
                                        0.1 * sines.at(1000, i, 700);
    }
    normalise(attack, 0.9);
    normalise(loop, 0.9);
    return sustained(std::move(attack), loop, samples_for(0.08), samples_for(0.5), 0.9);
}

// Flame puff: a short 80→60 Hz thump, a raw noise click, and band noise whose centre falls from
// about 2000 Hz towards 400 Hz.
SynthSound boost_burst() {
    Rng rng(7403);
    const double len = 0.7;
    Wave w = thump(80.0, 60.0, 0.05, len, 0.002, 0.05);
    Svf flame;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = t_of(i);
        flame.set(400.0 + 1600.0 * exp_decay(t, 0.15), 1.0);
        const double x = rng.signed_unit();
        flame.tick(x);
        w[i] += x * hit_envelope(t, 0.0005, 0.01) + 1.5 * flame.band * hit_envelope(t, 0.01, 0.2);
    }
    return one_shot(std::move(w), 0.9);
}

// Two bell-like chimes a fourth apart (1318.5 then 1760 Hz), 0.12 s apart.
SynthSound boost_ready() {
    Rng rng(7404);
    Wave w(static_cast<size_t>(samples_for(0.6)), 0.0);
    const std::array<double, 2> notes = {1318.5, 1760.0};
    for (size_t k = 0; k < notes.size(); ++k) {
        const double f = notes[k];
        // Overtones at 2.76× and 5.4× give a bell-like tone. The second chime starts at 0.12 s and
        // lasts 0.48 s, ending at the 0.6 s buffer length.
        add_into(w, partials({{f, 1.0, 0.2}, {f * 2.76, 0.25, 0.08}, {f * 5.4, 0.1, 0.03}}, 0.48, rng),
                 samples_for(0.12 * static_cast<double>(k)));
    }
    return one_shot(std::move(w), 0.8);
}

// Two 150 Hz square-ish buzzes. Each has a 4 ms rise, a hold to 0.1 s and a fall by 0.12 s, and
// the second starts at 0.17 s.
SynthSound boost_refused() {
    Wave w(static_cast<size_t>(samples_for(0.35)), 0.0);
    const std::vector<EnvPoint> shape = {{0.0, 0.0}, {0.004, 1.0}, {0.1, 1.0}, {0.12, 0.0}};
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = t_of(i);
        const double level = envelope_at(shape, t) + envelope_at(shape, t - 0.17);
        // Fixed frequency, so the phase is simply 2π·150·t. The 2000 Hz limit keeps seven odd
        // harmonics.
        w[i] = level * buzz(kTwoPi * 150.0 * t, 150.0, 2000.0);
    }
    return one_shot(std::move(w), 0.75);
}

// 0.22 s beep at 880 Hz with a faint octave above it.
SynthSound start_beep() {
    Wave w(static_cast<size_t>(samples_for(0.22)));
    const std::vector<EnvPoint> shape = {{0.0, 0.0}, {0.004, 1.0}, {0.18, 1.0}, {0.22, 0.0}};
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = t_of(i);
        w[i] = envelope_at(shape, t) * (std::sin(kTwoPi * 880.0 * t) + 0.15 * std::sin(kTwoPi * 1760.0 * t));
    }
    return one_shot(std::move(w), 0.8);
}

SynthSound start_go() {
    Wave w(static_cast<size_t>(samples_for(0.7)));
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = t_of(i);
        // A piecewise level: a 4 ms linear rise, a hold until 0.45 s, then exponential decay. The
        // tone is 1760 Hz, an octave above start_beep.
        const double level = t < 0.004 ? t / 0.004 : t < 0.45 ? 1.0 : exp_decay(t - 0.45, 0.07);
        w[i] = level * (std::sin(kTwoPi * 1760.0 * t) + 0.2 * std::sin(kTwoPi * 3520.0 * t));
    }
    return one_shot(std::move(w), 0.85);
}

// Gear change: a short low thump, a bright click, a metallic clunk at 40 ms and a duller noise
// thud at 30 ms.
SynthSound gear_change() {
    Rng rng(7501);
    Wave w = thump(110.0, 100.0, 0.05, 0.3, 0.001, 0.025);
    add_into(w, noise_burst(rng, 0.05, 3200.0, 4.0, 0.0003, 0.006), 0, 2.0);
    add_into(w, partials({{340, 1.0, 0.02}, {820, 0.6, 0.015}}, 0.2, rng), samples_for(0.04), 0.6);
    add_into(w, noise_burst(rng, 0.25, 900.0, 1.0, 0.005, 0.05), samples_for(0.03), 0.6);
    return one_shot(std::move(w), 0.8);
}

// 3.5 s applause from thirty clappers, each with its own rate, stop time, pitch and loudness,
// under a crowd envelope that rises for 0.2 s, holds until 2 s and fades out by 3.4 s.
SynthSound applause() {
    Rng rng(7502);
    const double len = 3.5;
    Wave w(static_cast<size_t>(samples_for(len)), 0.0);
    const std::vector<EnvPoint> crowd = {{0.0, 0.0}, {0.2, 1.0}, {2.0, 1.0}, {3.4, 0.0}};
    for (int clapper = 0; clapper < 30; ++clapper) {
        const double period = rng.range(0.22, 0.32);
        const double stop = rng.range(1.6, 3.0);
        const double centre = rng.range(900.0, 2200.0);
        const double loudness = rng.range(0.4, 1.0);
        // Claps repeat every 0.22–0.32 s, with each gap jittered ±10%, until that clapper's stop
        // time of 1.6–3.0 s.
        for (double t = rng.range(0.02, 0.25); t < stop; t += period * rng.range(0.9, 1.1)) {
            const Wave clap = noise_burst(rng, 0.03, centre * rng.range(0.9, 1.1), 1.5, 0.0005, rng.range(0.006, 0.012));
            // Each clap is scaled by the crowd envelope at its start time, so clappers who stop
            // late fade with the crowd.
            add_into(w, clap, samples_for(t), loudness * envelope_at(crowd, t));
        }
    }
    Svf cheer;
    cheer.set(500.0, 0.8);
    for (size_t i = 0; i < w.size(); ++i) {
        cheer.tick(rng.signed_unit());
        w[i] += 0.3 * cheer.band * envelope_at(crowd, t_of(i));
    }
    return one_shot(std::move(w), 0.85);
}

// The seed is 7600 + track. Track 0 is rain, and 1, 4 and 5 are winds tuned by centre, Q, wander
// depth and gustiness. Every other track gets a light breeze.
SynthSound level_weather(int track) {
    const uint32_t seed = 7600u + static_cast<uint32_t>(track);
    switch (track) {
        case 0:
            return loop_sound(rain_loop(seed), kLead, kTail, 0.7);
        case 1:  // dry wind over open land
            return loop_sound(wind_loop(seed, {500.0, 2.5, 1.0, 0.6}), kLead, kTail, 0.65);
        case 4:  // snow storm, whistling
            return loop_sound(wind_loop(seed, {700.0, 6.0, 1.2, 0.7}), kLead, kTail, 0.65);
        case 5:  // gale
            return loop_sound(wind_loop(seed, {400.0, 3.5, 1.3, 0.8}), kLead, kTail, 0.7);
        default:  // a light breeze
            return loop_sound(wind_loop(seed, {900.0, 0.8, 0.5, 0.4}), kLead, kTail, 0.45);
    }
}

// The seed is 7700 + track. Tracks 0, 3 and 5 are water at different pitches, and 2 is surf. Every
// other track gets the crowd.
SynthSound level_ambience(int track) {
    const uint32_t seed = 7700u + static_cast<uint32_t>(track);
    switch (track) {
        case 0:  // river
            return loop_sound(water_loop(seed, 1500.0, 400.0, 1400.0), kLead, kTail, 0.6);
        case 2:
            return loop_sound(surf_loop(seed), kLead, kTail, 0.65);
        case 3:  // jungle stream
            return loop_sound(water_loop(seed, 2200.0, 600.0, 1800.0), kLead, kTail, 0.55);
        case 5:  // bubbling hot springs
            return loop_sound(water_loop(seed, 900.0, 150.0, 450.0), kLead, kTail, 0.6);
        default:  // spectators
            return loop_sound(crowd_loop(seed), kLead, kTail, 0.6);
    }
}

// Two-step confirm: 660 Hz, then 990 Hz (a fifth higher) from 0.06 s, with the level dipping to
// 0.8 at the switch and returning to full.
SynthSound menu_activate() {
    Wave w(static_cast<size_t>(samples_for(0.2)));
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = t_of(i);
        const double f = t < 0.06 ? 660.0 : 990.0;
        const double level = envelope_at({{0.0, 0.0}, {0.003, 1.0}, {0.06, 0.8}, {0.065, 1.0}, {0.2, 0.0}}, t);
        w[i] = level * (std::sin(kTwoPi * f * t) + 0.1 * std::sin(kTwoPi * 3.0 * f * t));
    }
    return one_shot(std::move(w), 0.75);
}

// 70 ms tick at 1400 Hz with a very fast decay.
SynthSound menu_move() {
    Wave w(static_cast<size_t>(samples_for(0.07)));
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = t_of(i);
        w[i] = std::sin(kTwoPi * 1400.0 * t) * hit_envelope(t, 0.001, 0.015);
    }
    return one_shot(std::move(w), 0.7);
}

// Low refusal buzz falling linearly from 110 to 90 Hz over 0.3 s, with odd harmonics up to 2500
// Hz.
SynthSound menu_refused() {
    Wave w(static_cast<size_t>(samples_for(0.3)));
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = t_of(i);
        const double f = 110.0 - 20.0 * t / 0.3;
        w[i] = envelope_at({{0.0, 0.0}, {0.005, 1.0}, {0.24, 1.0}, {0.3, 0.0}}, t) * buzz(phase, f, 2500.0);
        // The phase is accumulated because the pitch falls on every sample.
        phase += kTwoPi * f / kSampleRate;
    }
    return one_shot(std::move(w), 0.75);
}

}  // namespace zv::datagen
