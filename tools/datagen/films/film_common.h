#pragma once

// Pieces shared by the intro films.
#include <cstdint>

#include "datagen/films/cdp_encoder.h"
#include "datagen/films/film_canvas.h"
#include "platform/random.h"

namespace zv::datagen {

// Every film palette starts with black and a grey ramp to white in entries 0-15, identical in
// all six films: the player shows a film's palette only from its third frame on, so the first
// two frames of each film use nothing else.
constexpr int kGreyRampCount = 16;
constexpr uint8_t kBlack = 0;
constexpr uint8_t kWhite = 15;
CdpPalette film_base_palette();

// The sparkle ramp at the top of the palette, 246 (dim) to 255 (brightest).
constexpr uint8_t kSparkleFirst = 246;
constexpr int kSparkleCount = 10;

// The program-wide generator's recurrence, seeded per film so films do not depend on each other.
struct FilmRand {
    RandomGenerator random;
    int next() { return random.next(); }
    float unit() { return static_cast<float>(next()) / 32768.0f; }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
};

// Frames of one film, coded as they are drawn.
struct FilmRecorder {
    CdpWriter writer;
    FilmRecorder(const CdpPalette& palette, int sequence_number);
    void add(const Canvas& frame) { writer.add(frame.px.data()); }
    // The player shows a film's palette only from its third frame on, so the first two frames
    // are plain colour from the entries every film shares. Answers whether frame f was one.
    bool lead_in(int f, Canvas& frame, uint8_t colour) {
        if (f >= 2) {
            return false;
        }
        frame.fill(colour);
        add(frame);
        return true;
    }
    Bytes finish() { return writer.finish(); }
};

float smoothstep(float t);
// 0 before a, 1 after b, eased in between.
float phase(float f, float a, float b);

// The chrome title lettering.
struct TitleColours {
    int upper_first;  // 16 entries: the sky half, dark at the top to light at the middle
    int lower_first;  // 16 entries: the ground half, dark at the middle to light at the bottom
    uint8_t outline;
    uint8_t shadow;
};
struct LetterPose {
    float zoom = 1.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    bool visible = true;
};
constexpr const char* kTitle = "ZENTRAVO";
constexpr int kTitleLetters = 8;
// glint: column of a slanted highlight band crossing the letters (none when below -1000).
void draw_title(Canvas& canvas, const Lettering& lettering, const LetterPose* poses, const TitleColours& colours,
                float glint);
// A four-pointed star in the sparkle ramp; size 0..1.
void draw_sparkle(Canvas& canvas, int x, int y, float size);

Bytes make_warp_film();
Bytes make_road_film();
Bytes make_side_pass_film();
Bytes make_title_film();
Bytes make_flag_film();
Bytes make_final_title_film();

}  // namespace zv::datagen
