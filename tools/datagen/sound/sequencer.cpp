/*
 * Renders each music track from the fixed song table into a mono float mix. Band takes one Song,
 * builds its groove pattern and its drum kit, and play() draws a verse phrase and a chorus phrase
 * from an Rng seeded with the song's seed. It then walks the form string, four bars per letter,
 * mixing lead, pad, bass, arpeggio and drum waves into mix_ at sample offsets computed from the
 * tempo. Synthesised voices are cached by patch key, notes and held length, so a repeated note or
 * chord is rendered once. finish() fades, soft-clips and levels the mix, then hands mix_ out by
 * move.
 */
#include "datagen/sound/sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <string>

#include "datagen/sound/synth.h"

namespace zv::datagen {
namespace {

// Voices are rendered at kSampleRate while song_frames counts kMusicRate frames, so the two rates
// must match for the offsets from at() to land in the right place.
static_assert(kMusicRate == kSampleRate, "the instruments are tuned to the sample rate");

// Extra time after the last bar that lets releases and echoes die away; finish() also adds it to
// the fade length.
constexpr double kRingSeconds = 2.0;
// A step is a sixteenth note (step_s_ is 60 / bpm / 4), and each letter of a song's form covers 4
// bars, or 64 steps.
constexpr int kStepsPerBar = 16;
constexpr int kBarsPerSection = 4;

// Semitone offsets of the seven scale degrees above the tonic; note_of indexes them with a degree
// taken modulo 7.
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kDorian = {0, 2, 3, 5, 7, 9, 10};
constexpr std::array<int, 7> kMixolydian = {0, 2, 4, 5, 7, 9, 10};

// Track 1 stands alone; 2-7 follow the tracks' default music numbers; 8 crowns a championship.
const std::array<Song, kMusicTrackCount> kSongs = {{
    {"Dawn Patrol", "calm, hopeful", 100, 50, kMajor, Groove::Easy, LeadSound::Flute, "IABAO",
     {0, 4, 5, 3}, {3, 4, 2, 5}, 8101},
    {"Timberline Rain", "driving, dark", 132, 52, kMinor, Groove::Rock, LeadSound::Pulse, "IAABBAO",
     {0, 5, 2, 6}, {5, 6, 0, 4}, 8102},
    {"Dust and Nuggets", "swaggering, dusty", 118, 57, kMixolydian, Groove::Shuffle, LeadSound::Saw, "IAABAO",
     {0, 0, 3, 0}, {6, 3, 0, 4}, 8103},
    {"Snake Island Steel", "sunny, playful", 108, 48, kMajor, Groove::Island, LeadSound::Bell, "IABBAO",
     {0, 3, 4, 3}, {5, 3, 0, 4}, 8104},
    {"Temple Run-Up", "hot, restless", 142, 50, kDorian, Groove::Samba, LeadSound::Pluck, "IAABBRAO",
     {0, 3, 0, 3}, {2, 3, 6, 0}, 8105},
    {"Frostline", "cold, epic", 126, 54, kMinor, Groove::HalfTime, LeadSound::Detuned, "IABRBAO",
     {0, 3, 5, 4}, {5, 6, 2, 4}, 8106},
    {"Neon Overdrive", "urgent, electric", 138, 55, kMinor, Groove::FourFloor, LeadSound::Pulse, "IAABBRBO",
     {0, 0, 5, 6}, {3, 4, 5, 6}, 8107},
    {"Podium", "triumphant", 112, 46, kMajor, Groove::March, LeadSound::Brass, "IABABO",
     {0, 3, 4, 0}, {5, 3, 4, 0}, 8108},
}};

// --- instruments -------------------------------------------------------------------------------

enum class Shape { Saw, Square, Pulse, Sine, Triangle, Bell };

// The aggregate initialisers below give the fields in this order: shape, attack, decay, sustain,
// release, cutoff, env_amount, env_decay, q, vibrato, detune.
struct Patch {
    Shape shape;
    double attack, decay, sustain, release;  // seconds; sustain is a level
    double cutoff, env_amount, env_decay, q; // low-pass: cutoff + amount × decaying envelope
    double vibrato;                          // semitones, fading in after a quarter second
    double detune;                           // cents of a second oscillator; 0 for one
};

// MIDI note 69 is 440 Hz and each 12 notes double the frequency, so note 81 gives 880 Hz.
double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Smooths an oscillator's jump over one sample either side (poly-BLEP), against aliasing.
double blep(double t, double dt) {
    // t is the phase in turns and dt the per-sample increment; just after the wrap the correction
    // rises from -1 to 0, and just before it the correction rises from 0 to 1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Sine from a table with linear interpolation; t in turns, 0..1.
double table_sine(double t) {
    constexpr int kSize = 4096;
    // The table has kSize + 1 entries so that the interpolation can read i + 1 when i is kSize -
    // 1.
    static const std::array<double, kSize + 1> table = [] {
        std::array<double, kSize + 1> a{};
        for (int i = 0; i <= kSize; ++i) {
            a[static_cast<size_t>(i)] = std::sin(kTwoPi * i / kSize);
        }
        return a;
    }();
    // Subtracting the floor folds any phase, including the 2t, 3t and 4t harmonics, into 0..1; for
    // example t = 0.25 gives x = 1024, which is sin of a quarter turn, 1.
    const double x = (t - std::floor(t)) * kSize;
    const int i = static_cast<int>(x);
    const double f = x - i;
    return table[static_cast<size_t>(i)] + f * (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]);
}

// The phase is kept in turns; one subtraction at the wrap is enough as long as the increment stays
// below one turn.
struct Osc {
    double phase = 0.0;
    double next(Shape shape, double inc) {
        const double t = phase;
        double y = 0.0;
        switch (shape) {
            case Shape::Saw:
                y = 2.0 * t - 1.0 - blep(t, inc);
                break;
            case Shape::Square:
                // The rising edge sits at phase 0 and the falling edge at 0.5, so shifting the
                // phase by half a turn lets blep correct the falling edge as if it were at 0.
                y = (t < 0.5 ? 1.0 : -1.0) + blep(t, inc) - blep(std::fmod(t + 0.5, 1.0), inc);
                break;
            case Shape::Pulse:
                // A 25% duty pulse: it falls at 0.25, and adding 0.75 moves that edge onto the
                // wrap point.
                y = (t < 0.25 ? 1.0 : -1.0) + blep(t, inc) - blep(std::fmod(t + 0.75, 1.0), inc);
                break;
            case Shape::Sine:
                y = table_sine(t);
                break;
            case Shape::Triangle:
                // The first two terms of a triangle's Fourier series.
                y = table_sine(t) - table_sine(3.0 * t) / 9.0;
                break;
            case Shape::Bell:
                y = table_sine(t) + 0.3 * table_sine(2.0 * t) + 0.15 * table_sine(4.0 * t);
                break;
        }
        phase += inc;
        if (phase >= 1.0) {
            phase -= 1.0;
        }
        return y;
    }
};

// One voice playing up to three notes through one filter and one envelope (chords share them).
Wave render_voice(const Patch& p, const std::vector<double>& notes, double held) {
    const int n = samples_for(held + p.release);
    Wave w(static_cast<size_t>(n));
    // Two oscillators per note: index 2k plays the note and 2k + 1 plays its detuned copy.
    std::array<Osc, 6> osc;
    for (size_t k = 0; k < osc.size(); ++k) {
        // Staggered start phases (0, 0.37, 0.21, 0.58, 0.42, 0.79) keep the notes of a chord from
        // starting in phase.
        osc[k].phase = 0.37 * static_cast<double>(k % 2) + 0.21 * static_cast<double>(k / 2);
    }
    const size_t voices = std::min<size_t>(notes.size(), 3);
    std::array<double, 3> inc{};
    for (size_t k = 0; k < voices; ++k) {
        inc[k] = midi_hz(notes[k]) / kSampleRate;
    }
    const double detune = std::pow(2.0, p.detune / 1200.0);
    const double gain = 1.0 / static_cast<double>(voices);
    const int held_samples = samples_for(held);
    // Kept at least 1 so the attack division never divides by zero.
    const int attack_samples = std::max(1, samples_for(p.attack));
    // Per-sample factor chosen so that `decaying` falls to 1/e after p.decay seconds.
    const double decay_step = std::exp(-1.0 / (p.decay * kSampleRate));
    Svf filter;
    double decaying = 1.0;
    double held_level = 0.0;
    for (int i = 0; i < n; ++i) {
        double env = 0.0;
        if (i < held_samples) {
            if (i < attack_samples) {
                env = static_cast<double>(i) / attack_samples;
            } else {
                env = p.sustain + (1.0 - p.sustain) * decaying;
                decaying *= decay_step;
            }
            held_level = env;
        } else {
            env = held_level * (1.0 - static_cast<double>(i - held_samples) / (n - held_samples));
        }
        const double t = static_cast<double>(i) / kSampleRate;
        double bend = 1.0;
        if (p.vibrato > 0.0) {
            // Vibrato depth fades in between 0.25 s and 0.55 s at a rate of 5.5 Hz; 1 + 0.05776 ×
            // semitones is a first-order approximation of 2^(semitones/12).
            const double depth = p.vibrato * std::clamp((t - 0.25) / 0.3, 0.0, 1.0);
            bend += 0.05776 * depth * table_sine(5.5 * t);  // ln 2 / 12 per semitone
        }
        double y = 0.0;
        for (size_t k = 0; k < voices; ++k) {
            y += osc[2 * k].next(p.shape, inc[k] * bend);
            if (p.detune != 0.0) {
                y += osc[2 * k + 1].next(p.shape, inc[k] * bend * detune);
            }
        }
        if (p.detune != 0.0) {
            y *= 0.5;
        }
        // The filter is retuned only every 32 samples, following the decaying cutoff envelope,
        // which saves recomputing its coefficients on each sample.
        if (i % 32 == 0) {
            filter.set(p.cutoff + p.env_amount * exp_decay(t, p.env_decay), p.q);
        }
        filter.tick(y * gain);
        w[static_cast<size_t>(i)] = filter.low * env;
    }
    return w;
}

// Any value not listed falls through to a value-initialised patch.
Patch lead_patch(LeadSound lead) {
    switch (lead) {
        case LeadSound::Pulse:
            return {Shape::Pulse, 0.005, 0.3, 0.7, 0.08, 2200, 1500, 0.15, 1.0, 0.25, 0};
        case LeadSound::Saw:
            return {Shape::Saw, 0.01, 0.4, 0.6, 0.1, 1800, 1200, 0.2, 1.2, 0.3, 0};
        case LeadSound::Flute:
            return {Shape::Triangle, 0.06, 0.5, 0.8, 0.15, 3000, 0, 0.1, 0.7, 0.35, 0};
        case LeadSound::Bell:
            return {Shape::Bell, 0.002, 0.25, 0.0, 0.2, 6000, 0, 0.1, 0.7, 0.0, 0};
        case LeadSound::Pluck:
            return {Shape::Saw, 0.002, 0.2, 0.0, 0.1, 600, 3500, 0.08, 1.5, 0.0, 0};
        case LeadSound::Brass:
            return {Shape::Saw, 0.04, 0.6, 0.75, 0.12, 900, 2200, 0.12, 1.0, 0.2, 0};
        case LeadSound::Detuned:
            return {Shape::Saw, 0.02, 0.6, 0.7, 0.25, 2500, 800, 0.3, 0.8, 0.15, 12};
    }
    return {};
}

// Shuffle, Easy and Island share a soft triangle; every other groove, including Rock, Samba and
// HalfTime, takes the default saw. Bass patches have no vibrato or detune.
Patch bass_patch(Groove g) {
    switch (g) {
        case Groove::FourFloor:
            return {Shape::Square, 0.003, 0.15, 0.4, 0.04, 300, 2200, 0.09, 3.0, 0, 0};
        case Groove::Shuffle:
        case Groove::Easy:
        case Groove::Island:
            return {Shape::Triangle, 0.005, 0.3, 0.5, 0.06, 900, 0, 0.1, 0.8, 0, 0};
        case Groove::March:
            return {Shape::Square, 0.01, 0.2, 0.6, 0.06, 700, 500, 0.1, 0.9, 0, 0};
        default:
            return {Shape::Saw, 0.003, 0.2, 0.6, 0.05, 500, 1200, 0.08, 1.2, 0, 0};
    }
}

// A slow-attack, 7-cent detuned saw; play_pad scales its cutoff for the brighter chorus pad.
const Patch kPad = {Shape::Saw, 0.4, 0.8, 0.8, 0.3, 1300, 0, 0.1, 0.8, 0.0, 7};
const Patch kArp = {Shape::Pulse, 0.002, 0.1, 0.0, 0.05, 1500, 2500, 0.05, 1.2, 0.0, 0};

// --- drums ---------------------------------------------------------------------------------------

struct Kit {
    // make_kit normalises each of these waves to a peak of 1.
    Wave kick, snare, clap, rim, tom, hat, open_hat, crash, shaker;
};

// White noise through a state-variable filter with q 0.7, taking its high-pass or band-pass
// output, shaped by hit_envelope with the given attack and tau.
Wave drum_noise(Rng& rng, double seconds, double cutoff, bool high, double attack, double tau) {
    Wave w(static_cast<size_t>(samples_for(seconds)));
    Svf f;
    f.set(cutoff, 0.7);
    for (size_t i = 0; i < w.size(); ++i) {
        f.tick(rng.signed_unit());
        w[i] = (high ? f.high : f.band) * hit_envelope(static_cast<double>(i) / kSampleRate, attack, tau);
    }
    return w;
}

// A sine whose frequency glides from f_start toward f_end as exp_decay(t, glide) falls; the kick,
// for example, drops from 160 Hz toward 48 Hz. The phase accumulates, so the glide has no jumps.
Wave drum_tone(double f_start, double f_end, double glide, double seconds, double tau) {
    Wave w(static_cast<size_t>(samples_for(seconds)));
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        w[i] = std::sin(phase) * hit_envelope(t, 0.001, tau);
        phase += kTwoPi * (f_end + (f_start - f_end) * exp_decay(t, glide)) / kSampleRate;
    }
    return w;
}

Kit make_kit(uint32_t seed) {
    // All noise drums draw from one Rng in the order below, so reordering these lines changes how
    // every later noise drum sounds.
    Rng rng(seed);
    Kit k;
    k.kick = drum_tone(160.0, 48.0, 0.03, 0.4, 0.18);
    add_into(k.kick, drum_noise(rng, 0.01, 3000.0, false, 0.0002, 0.003), 0, 0.5);
    k.snare = drum_noise(rng, 0.25, 1500.0, true, 0.001, 0.07);
    add_into(k.snare, drum_tone(200.0, 180.0, 0.02, 0.2, 0.05), 0, 0.5);
    k.clap = Wave(static_cast<size_t>(samples_for(0.3)), 0.0);
    // The clap is three noise bursts 11 ms apart: two short ones (tau 0.008) and a longer last one
    // (tau 0.06).
    for (int i = 0; i < 3; ++i) {
        add_into(k.clap, drum_noise(rng, 0.25, 1200.0, false, 0.0005, i == 2 ? 0.06 : 0.008),
                 samples_for(0.011 * i), 1.5);
    }
    k.rim = drum_tone(2500.0, 2400.0, 0.01, 0.06, 0.012);
    k.tom = drum_tone(150.0, 95.0, 0.06, 0.4, 0.15);
    k.hat = drum_noise(rng, 0.06, 7000.0, true, 0.0005, 0.015);
    k.open_hat = drum_noise(rng, 0.35, 6500.0, true, 0.001, 0.09);
    k.crash = drum_noise(rng, 1.6, 5000.0, true, 0.002, 0.5);
    k.shaker = drum_noise(rng, 0.08, 5000.0, false, 0.01, 0.02);
    for (Wave* w : {&k.kick, &k.snare, &k.clap, &k.rim, &k.tom, &k.hat, &k.open_hat, &k.crash, &k.shaker}) {
        normalise(*w, 1.0);
    }
    return k;
}

// Sixteen steps a bar: 'X' accent, 'x' hit, 'o' soft, '.' nothing.
struct Beat {
    // Each pattern line is read at indices 0..15, so a non-empty line needs 16 characters; an
    // empty string turns that part off.
    const char* kick;
    const char* snare;
    const char* hat;
    const char* open;
    const char* shaker;
    bool rim;      // the snare line is played on the rim (clave)
    bool clap;     // ... or as a clap
    bool toms;     // fills on toms
    // step_time adds swing × 2 sixteenths to steps 2, 6, 10 and 14; at 0.33 this is 0.66 of a
    // sixteenth.
    double swing;  // delay of the off-beat eighths, as a fraction of an eighth
    // play_bass reads this line without an emptiness check, so it must always have 16 characters.
    const char* bass;  // R root, T third, F fifth, S sixth, O octave; '-' holds, '.' rests
    bool arp;
};

Beat beat_of(Groove g) {
    switch (g) {
        case Groove::Rock:
            return {"X.....x.X.x.....", "....X.......X...", "x.x.x.x.x.x.x.x.", "..............x.", "", false, false,
                    false, 0.0, "R-R-R-R-R-R-F-O-", false};
        case Groove::FourFloor:
            return {"X...X...X...X...", "....X.......X...", "oo.ooo.ooo.ooo.o", "..x...x...x...x.", "", false, true,
                    false, 0.0, "..R-..O-..R-..O-", true};
        case Groove::Shuffle:
            return {"X.......x.x.....", "....X.......X...", "x.x.x.x.x.x.x.x.", "", "", false, false, false, 0.33,
                    "R---T---F---S---", false};
        case Groove::Island:
            return {"X.......X.......", "........X.......", "..x...x...x...x.", "", "xoooxoooxoooxooo", true, false,
                    false, 0.1, "R-----R-F---..R.", false};
        case Groove::Samba:
            return {"x...X...x...X...", "x..x..x...x.x...", "", "", "XooxXooxXooxXoox", true, false, false, 0.08,
                    "R--F-R--R--F-R-.", false};
        case Groove::HalfTime:
            return {"X.........x.....", "........X.......", "x.x.x.x.x.x.x.x.", ".............x..", "", false, false,
                    true, 0.0, "R-----R-R-------", true};
        case Groove::March:
            return {"X.......X.......", "....X.......X.xx", "", "", "", false, false, true, 0.0, "R---F---R---F---",
                    false};
        case Groove::Easy:
            return {"X.........X.....", "........x.......", "..o...o...o...o.", "", "", true, false, false, 0.15,
                    "R-------F-------", true};
    }
    return {};
}

// Any other character, including '.', gives 0, and hit skips it.
double velocity(char c) { return c == 'X' ? 1.0 : c == 'x' ? 0.75 : c == 'o' ? 0.4 : 0.0; }

// The offsets are scale degrees added to the chord's degree, not semitones; 'O' is seven degrees,
// which is an octave.
int bass_offset(char c) {
    switch (c) {
        case 'T': return 2;
        case 'F': return 4;
        case 'S': return 5;
        case 'O': return 7;
        default: return 0;
    }
}

// --- melody ---------------------------------------------------------------------------------------

struct Note {
    // From 0 to 63 across the phrase's four bars.
    int step;    // from the phrase's start
    int length;  // steps
    int degree;  // scale degree above the tonic
    double velocity;
};

using Rhythm = std::vector<std::pair<int, int>>;  // (step, length) in a bar

// One-bar rhythms; every note ends by step 16.
const std::array<Rhythm, 5> kRhythms = {{
    {{0, 4}, {4, 2}, {6, 2}, {8, 4}, {12, 4}},
    {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}},
    {{0, 6}, {6, 2}, {8, 6}, {14, 2}},
    {{0, 3}, {3, 3}, {6, 2}, {8, 3}, {11, 3}, {14, 2}},
    {{2, 2}, {4, 2}, {6, 4}, {10, 2}, {12, 4}},
}};
// Closing-bar rhythms that finish on a long note running to the end of the bar.
const std::array<Rhythm, 2> kEndings = {{
    {{0, 4}, {4, 4}, {8, 8}},
    {{0, 2}, {2, 2}, {4, 12}},
}};

// The position of `degree` within the scale counted from `chord`, kept non-negative; for example
// degree 1 over chord 3 gives 5.
int degree_above(int degree, int chord) { return ((degree - chord) % 7 + 7) % 7; }

// Root, third or fifth of the triad built on `chord`.
bool is_chord_tone(int degree, int chord) {
    const int above = degree_above(degree, chord);
    return above == 0 || above == 2 || above == 4;
}

// Tries the degree itself, then one step below before one above, so ties go to the lower tone.
// Since triad tones sit 2, 2 and 3 steps apart, a match is found within one step; for example
// degree 13 over chord 0 (position 6) moves up to 14.
int nearest_chord_tone(int degree, int chord) {
    for (int d = 0; d < 4; ++d) {
        if (is_chord_tone(degree - d, chord)) {
            return degree - d;
        }
        if (is_chord_tone(degree + d, chord)) {
            return degree + d;
        }
    }
    return degree;
}

// A four-bar phrase over the chords: a motif, its answer, the motif again on the new chord,
// and a closing bar that lands on the chord's root.
std::vector<Note> make_phrase(Rng& rng, const std::array<int, 4>& chords) {
    constexpr int kLow = 7;
    constexpr int kHigh = 16;
    // The three rhythms are drawn before any notes, and verse and chorus share the caller's Rng,
    // so the order of draws fixes both phrases.
    const Rhythm& motif = kRhythms[static_cast<size_t>(rng.below(5))];
    const Rhythm& answer = kRhythms[static_cast<size_t>(rng.below(5))];
    const Rhythm& ending = kEndings[static_cast<size_t>(rng.below(2))];
    std::vector<Note> notes;
    // Starts near degree 9 above the first chord, snapped to one of its tones.
    int degree = nearest_chord_tone(9 + chords[0], chords[0]);
    auto walk = [&](const Rhythm& rhythm, int bar) {
        for (const auto& [step, length] : rhythm) {
            const int r = rng.below(100);
            // Stay 15%, up one 30%, down one 30%, up two 13%, down two 12%. An extra step pulls
            // notes outside 9..13 back inward, and the result is clamped to 7..16.
            const int move = r < 15 ? 0 : r < 45 ? 1 : r < 75 ? -1 : r < 88 ? 2 : -2;
            degree = std::clamp(degree + move + (degree > 13 ? -1 : degree < 9 ? 1 : 0), kLow, kHigh);
            // Notes on beats 1 and 3 of a bar are snapped to the bar's chord.
            if (step % 8 == 0) {
                degree = nearest_chord_tone(degree, chords[static_cast<size_t>(bar)]);
            }
            notes.push_back({bar * kStepsPerBar + step, length, degree, step % 4 == 0 ? 0.9 : 0.7});
        }
    };
    walk(motif, 0);
    const size_t motif_notes = notes.size();
    walk(answer, 1);
    // Bar 2 repeats the motif moved by the chord change between bars 0 and 2, folded back into
    // 7..16 by octaves.
    const int shift = chords[2] - chords[0];
    for (size_t i = 0; i < motif_notes; ++i) {
        Note n = notes[i];
        n.step += 2 * kStepsPerBar;
        n.degree += shift;
        while (n.degree > kHigh) {
            n.degree -= 7;
        }
        while (n.degree < kLow) {
            n.degree += 7;
        }
        notes.push_back(n);
    }
    // The ending walks on from the last note of the repeated motif.
    degree = notes.back().degree;
    walk(ending, 3);
    // Close on the root of the last chord.
    notes.back().degree = nearest_chord_tone(notes.back().degree, chords[3]);
    // Steps down from the nearest chord tone until it reaches the root: 2 degrees from a third, 4
    // from a fifth.
    while (degree_above(notes.back().degree, chords[3]) != 0) {
        --notes.back().degree;
    }
    return notes;
}

// Rounds off the loudest peaks (a rational fit of tanh) instead of letting them dominate.
double soft_clip(double x) {
    // Clamped to ±3, where the curve reaches ±1; its slope at 0 is 1, and an input of 1 gives
    // 28/36, about 0.78.
    const double c = std::clamp(x, -3.0, 3.0);
    return c * (27.0 + c * c) / (27.0 + 9.0 * c * c);
}

// --- the band -------------------------------------------------------------------------------------

enum { kLeadKey, kPadKey, kBrightPadKey, kBassKey, kArpKey };

class Band {
public:
    // step_s_ is seconds per sixteenth: 0.125 at 120 bpm. song_ is held by reference, so the Song
    // must outlive the Band.
    explicit Band(const Song& s)
        : song_(s), beat_(beat_of(s.groove)), kit_(make_kit(s.seed)), step_s_(60.0 / s.bpm / 4.0),
          frames_(song_frames(s)), mix_(static_cast<size_t>(frames_), 0.0f) {}

    // Verse then chorus are drawn from one Rng. Per letter: 'A' and 'B' get a crash and the
    // phrase; 'B' uses the chorus chords and a brighter pad; every letter gets the pad. Drums play
    // on 'A' and 'B', lightly on 'R', and lightly on the last two bars of 'I'. 'O' gets drums only
    // in its first two bars, and has no bass in its last bar or arpeggio at all. 'I' has no bass.
    // 'A' and 'B' end with a fill.
    std::vector<float> play() {
        Rng rng(song_.seed);
        const std::vector<Note> verse = make_phrase(rng, song_.verse);
        const std::vector<Note> chorus = make_phrase(rng, song_.chorus);
        const int sections = static_cast<int>(std::strlen(song_.form));
        for (int s = 0; s < sections; ++s) {
            const char part = song_.form[s];
            const int first_bar = s * kBarsPerSection;
            const bool chorus_part = part == 'B';
            const auto& chords = chorus_part ? song_.chorus : song_.verse;
            if (part == 'A' || part == 'B') {
                mix(kit_.crash, at(bar_time(first_bar)), 0.3);
                play_phrase(chorus_part ? chorus : verse, first_bar);
            }
            for (int b = 0; b < kBarsPerSection; ++b) {
                const int bar = first_bar + b;
                const int chord = chords[static_cast<size_t>(b)];
                play_pad(bar, chord, chorus_part ? 1.2 : 1.0);
                const bool drums = part == 'A' || part == 'B' || (part == 'I' && b >= 2) || (part == 'O' && b < 2);
                if (drums || part == 'R') {
                    play_drums(bar, part == 'R' || part == 'I', b == kBarsPerSection - 1 && (part == 'A' || part == 'B'));
                }
                if (part != 'I' && !(part == 'O' && b >= 3)) {
                    play_bass(bar, chord);
                }
                if (beat_.arp && part != 'O') {
                    play_arp(bar, chord, part == 'I' || part == 'R' ? 0.7 : 1.0);
                }
            }
        }
        return finish();
    }

private:
    // Seconds to the nearest sample index.
    long at(double seconds) const { return std::lround(seconds * kSampleRate); }

    // Songs repeat their notes and chords: each distinct one is rendered once.
    const Wave& voice(const Patch& p, int patch_key, const std::vector<double>& notes, double held) {
        const auto key = std::make_tuple(patch_key, notes, samples_for(held));
        auto it = voices_.find(key);
        if (it == voices_.end()) {
            it = voices_.emplace(key, render_voice(p, notes, held)).first;
        }
        return it->second;
    }

    // Waves that run past the song's end are cut off at mix_.size().
    void mix(const Wave& w, long start, double gain) {
        const size_t from = static_cast<size_t>(std::max(0L, start));
        const size_t end = std::min(mix_.size(), static_cast<size_t>(start) + w.size());
        for (size_t i = from; i < end; ++i) {
            mix_[i] += static_cast<float>(w[i - static_cast<size_t>(start)] * gain);
        }
    }
    double bar_time(int bar) const { return bar * kStepsPerBar * step_s_; }
    double step_time(int bar, int step) const {
        double t = bar_time(bar) + step * step_s_;
        // Only the off-beat eighths (steps 2, 6, 10, 14) swing; at 118 bpm and 0.33, step 2 moves
        // about 0.084 s late.
        if (step % 4 == 2) {
            t += beat_.swing * 2.0 * step_s_;
        }
        return t;
    }
    double note_of(int degree, int octave_shift) const {
        // Floor division, so negative degrees land in the octave below; degree -1 gives octave -1,
        // position 6. With tonic 50 in minor, degree 9 gives 50 + 12 + 3 = 65.
        const int octave = (degree >= 0 ? degree / 7 : (degree - 6) / 7);
        const int within = degree - 7 * octave;
        return song_.tonic + 12 * (octave + octave_shift) + song_.mode[static_cast<size_t>(within)];
    }

    void play_phrase(const std::vector<Note>& notes, int first_bar) {
        const Patch patch = lead_patch(song_.lead);
        for (const Note& n : notes) {
            const int bar = first_bar + n.step / kStepsPerBar;
            // Held for 90% of the written length so repeated notes are separated.
            const double held = n.length * step_s_ * 0.9;
            const Wave& w = voice(patch, kLeadKey, {note_of(n.degree, 0)}, held);
            const long start = at(step_time(bar, n.step % kStepsPerBar));
            // A dotted-eighth echo trails each note, every repeat quieter.
            const long delay = at(3.0 * step_s_);
            // Echo gains relative to velocity: 0.32 for the note, then 0.08, 0.028, 0.0098 and
            // about 0.0034 for the four repeats.
            double gain = 0.32 * n.velocity;
            mix(w, start, gain);
            gain *= 0.25;
            for (int repeat = 1; repeat <= 4; ++repeat, gain *= 0.35) {
                mix(w, start + repeat * delay, gain);
            }
        }
    }

    void play_pad(int bar, int chord, double brightness) {
        Patch patch = kPad;
        patch.cutoff *= brightness;
        std::vector<double> notes;
        for (int tone = 0; tone < 3; ++tone) {
            // The chord's triad (degrees chord, +2, +4) one octave up, held for a whole bar; its
            // release spills into the next bar.
            notes.push_back(note_of(chord + 2 * tone, 1));
        }
        mix(voice(patch, brightness > 1.0 ? kBrightPadKey : kPadKey, notes, kStepsPerBar * step_s_), at(bar_time(bar)), 0.3);
    }

    void play_bass(int bar, int chord) {
        const Patch patch = bass_patch(song_.groove);
        const char* line = beat_.bass;
        for (int step = 0; step < kStepsPerBar; ++step) {
            const char c = line[step];
            if (c == '-' || c == '.') {
                continue;
            }
            int length = 1;
            // A note lasts through the '-' marks after it, but never past the bar; in "R---T---"
            // the root spans 4 steps.
            while (step + length < kStepsPerBar && line[step + length] == '-') {
                ++length;
            }
            const double held = length * step_s_ * 0.92;
            mix(voice(patch, kBassKey, {note_of(chord + bass_offset(c), -1)}, held), at(step_time(bar, step)), 0.45);
        }
    }

    void play_arp(int bar, int chord, double gain) {
        const std::array<int, 4> tones = {0, 2, 4, 7};
        // Root, third, fifth and octave in turn, every sixteenth, or every eighth for the Easy
        // groove; each note sounds for 60% of its spacing.
        const int every = song_.groove == Groove::Easy ? 2 : 1;
        for (int step = 0; step < kStepsPerBar; step += every) {
            const int degree = chord + tones[static_cast<size_t>((step / every) % 4)];
            mix(voice(kArp, kArpKey, {note_of(degree, 1)}, step_s_ * every * 0.6), at(step_time(bar, step)), 0.11 * gain);
        }
    }

    void play_drums(int bar, bool light, bool fill) {
        for (int step = 0; step < kStepsPerBar; ++step) {
            const double t = step_time(bar, step);
            auto hit = [&](const char* line, const Wave& w, double gain) {
                // Checking line[0] first keeps empty pattern strings from being indexed.
                if (line[0] != '\0' && velocity(line[step]) > 0.0) {
                    mix(w, at(t), gain * velocity(line[step]));
                }
            };
            // A light bar keeps only the downbeat kick plus hats and shaker: no snare and no fill.
            if (!light || step == 0) {
                hit(beat_.kick, kit_.kick, 0.9);
            }
            hit(beat_.hat, kit_.hat, 0.22);
            hit(beat_.open, kit_.open_hat, 0.2);
            hit(beat_.shaker, kit_.shaker, 0.12);
            if (light) {
                continue;
            }
            if (fill && step >= 12) {
                // The last beat of a section rolls into the next one.
                mix(beat_.toms ? kit_.tom : kit_.snare, at(t), 0.35 + 0.1 * (step - 12));
                continue;
            }
            // Rim takes precedence over clap, and clap over the plain snare.
            const Wave& snare = beat_.rim ? kit_.rim : beat_.clap ? kit_.clap : kit_.snare;
            hit(beat_.snare, snare, beat_.rim ? 0.3 : 0.55);
        }
    }

    std::vector<float> finish() {
        // Fade over the last two bars and the ring-out, then level the whole song.
        const long fade = at(2 * kStepsPerBar * step_s_ + kRingSeconds);
        const long start = frames_ - fade;
        double peak = 0.0;
        for (long i = 0; i < frames_; ++i) {
            const double g = i < start ? 1.0 : static_cast<double>(frames_ - i) / fade;
            float& v = mix_[static_cast<size_t>(i)];
            // Driven by 1.2 into the soft clipper; the levelling pass then puts the peak at 0.7,
            // and a silent mix stays unscaled.
            v = static_cast<float>(soft_clip(1.2 * v) * g);
            peak = std::max(peak, static_cast<double>(std::fabs(v)));
        }
        const float scale = static_cast<float>(peak > 0.0 ? 0.7 / peak : 1.0);
        for (float& v : mix_) {
            v *= scale;
        }
        return std::move(mix_);
    }

    const Song& song_;
    const Beat beat_;
    const Kit kit_;
    const double step_s_;
    const long frames_;
    std::vector<float> mix_;
    // Rendered voice cache used by voice(); see the key rule there.
    std::map<std::tuple<int, std::vector<double>, int>, Wave> voices_;
};

}  // namespace

const std::array<Song, kMusicTrackCount>& songs() { return kSongs; }

// Bars × 16 sixteenths × (60 / bpm / 4) seconds, plus the ring-out. For "IABAO" at 100 bpm that is
// 20 bars × 16 × 0.15 = 48 s, plus 2 s, times the rate.
long song_frames(const Song& song) {
    const double bars = static_cast<double>(std::strlen(song.form)) * kBarsPerSection;
    return std::lround((bars * kStepsPerBar * 60.0 / song.bpm / 4.0 + kRingSeconds) * kMusicRate);
}

// A temporary Band, so its voice cache is released once the song is returned.
std::vector<float> render_song(const Song& song) { return Band(song).play(); }

}  // namespace zv::datagen
