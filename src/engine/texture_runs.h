#pragma once

// The inner work of the textured fills: the runs of a perspective span (a correction point every
// kRunLength pixels, affine steps between them) and the texel copy of a stretch of pixels. Two
// paths give the same bytes: a plain one, and one with AVX-512, taken only when the processor has
// it (checked at run time).
#include <algorithm>
#include <cstdint>

namespace zv {

// The longest stretch a perspective span walks with one affine step.
inline constexpr int32_t kRunLength = 16;
// Runs set up at once: a longer span is walked in parts.
inline constexpr int32_t kRunsAtOnce = 32;

// Texels in 16.16 as the fills step them: floor(texels * 65536), wrapped to 32 bits.
inline uint32_t to_fixed(double texels) {
    const double v = std::clamp(texels * 65536.0, -4.0e18, 4.0e18);
    // floor() without the library call: truncate, then step down where that went up (exact,
    // since |v| < 2^63).
    auto whole = static_cast<int64_t>(v);
    if (static_cast<double>(whole) > v) {
        --whole;
    }
    return static_cast<uint32_t>(whole);
}

// A span's correction points: q (1 / z), s (u / z) and t (v / z) at the start of each run and
// at the end of the last.
struct CorrectionPoints {
    double q[kRunsAtOnce + 1];
    double s[kRunsAtOnce + 1];
    double t[kRunsAtOnce + 1];
};

// Draws `runs` runs (1 to kRunsAtOnce) from out: the first is `first` pixels long (1 to
// kRunLength), every other kRunLength. Texture coordinates at a point are s / q and t / q, q
// taken no smaller than q_floor. A null table copies the texels, otherwise each pixel becomes
// table[texel * 256 + pixel]. The page is 256 x 256 with u and v wrapped.
void perspective_runs_plain(const CorrectionPoints& points, int32_t runs, int32_t first, double q_floor,
                            uint8_t* out, const uint8_t* texture, const uint8_t* table);
void perspective_runs_simd(const CorrectionPoints& points, int32_t runs, int32_t first, double q_floor,
                           uint8_t* out, const uint8_t* texture, const uint8_t* table);

// count pixels from u, v (16.16 texels) stepping du, dv a pixel, with the table as above.
void texture_stretch_plain(uint8_t* out, int32_t count, uint32_t u, uint32_t v, int32_t du, int32_t dv,
                           const uint8_t* texture, const uint8_t* table);
void texture_stretch_simd(uint8_t* out, int32_t count, uint32_t u, uint32_t v, int32_t du, int32_t dv,
                          const uint8_t* texture, const uint8_t* table);

// Whether this processor runs the SIMD paths.
bool texture_runs_have_simd();
// The fills take the SIMD paths where they can (the default); tests switch them off to compare.
void texture_runs_allow_simd(bool allow);
// Whether the fills take the SIMD paths for this page and table: they read the page and the
// table four bytes at a time, so both must start on a four-byte boundary.
bool texture_runs_use_simd(const uint8_t* texture, const uint8_t* table);

}  // namespace zv
