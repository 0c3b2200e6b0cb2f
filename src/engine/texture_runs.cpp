/*
 * Writes textured spans of 8-bit pixels. u and v are 16.16 coordinates into a 256 x 256 page, read
 * at (v >> 8 & 0xFF00) | (u >> 16 & 0xFF). An optional 256 x 256 table combines each texel with
 * the pixel already in place. The perspective calls turn correction points (s, t, q) into a
 * texture position at each run boundary and stretch linearly between them: the first run is first
 * pixels long and each later run is kRunLength. Every operation has a plain loop and, on x86-64,
 * an AVX-512 version; texture_runs_use_simd picks between them from a switch, the CPU and pointer
 * alignment.
 */
#include "engine/texture_runs.h"

#include "engine/render_spans.h"

#include "platform/cpu_vectors.h"

#if ZV_HAVE_X86 && defined(__x86_64__)
#define ZV_TEXTURE_SIMD 1
#else
#define ZV_TEXTURE_SIMD 0
#endif

namespace zv {
namespace {

// Changed by texture_runs_allow_simd; on by default.
bool g_allow_simd = true;

// Bits 16-23 of u and v pick the column and row, so coordinates wrap every 256 texels; e.g. u =
// 0x00052000 and v = 0x00030000 read texture[0x0305]. A table is read at texel * 256 + the pixel
// under it.
template <bool kTable>
inline void stretch(uint8_t* out, int32_t count, uint32_t u, uint32_t v, int32_t du, int32_t dv,
                    const uint8_t* texture, const uint8_t* table) {
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t texel = texture[((v >> 8) & 0xFF00u) | ((u >> 16) & 0xFFu)];
        if constexpr (kTable) {
            out[i] = table[texel * 256 + out[i]];
        } else {
            out[i] = texel;
        }
        // Unsigned adds wrap instead of overflowing.
        u += static_cast<uint32_t>(du);
        v += static_cast<uint32_t>(dv);
    }
}

// Every run but the first is kRunLength long, a power of two: multiplying by the scaled
// reciprocal gives the same bits as dividing and scaling.
inline int32_t run_step(double from, double to, int32_t run) {
    // For example, going from 2.0 to 3.0 over a full run steps by 65536 / kRunLength per pixel.
    return static_cast<int32_t>(
        to_step(run == kRunLength ? (to - from) * (65536.0 / kRunLength) : (to - from) / run * 65536.0));
}

}  // namespace

void texture_stretch_plain(uint8_t* out, int32_t count, uint32_t u, uint32_t v, int32_t du, int32_t dv,
                           const uint8_t* texture, const uint8_t* table) {
    if (table != nullptr) {
        stretch<true>(out, count, u, v, du, dv, texture, table);
    } else {
        stretch<false>(out, count, u, v, du, dv, texture, nullptr);
    }
}

// Point k - 1 starts run k and point k ends it, so points needs runs + 1 entries; runs = 0 writes
// nothing. Each q is raised to q_floor before the divide.
void perspective_runs_plain(const CorrectionPoints& points, int32_t runs, int32_t first, double q_floor,
                            uint8_t* out, const uint8_t* texture, const uint8_t* table) {
    double r = 1.0 / std::max(points.q[0], q_floor);
    double u0 = points.s[0] * r;
    double v0 = points.t[0] * r;
    int32_t run = first;
    for (int32_t k = 1; k <= runs; ++k) {
        r = 1.0 / std::max(points.q[k], q_floor);
        const double u1 = points.s[k] * r;
        const double v1 = points.t[k] * r;
        texture_stretch_plain(out, run, to_fixed(u0), to_fixed(v0), run_step(u0, u1, run), run_step(v0, v1, run),
                              texture, table);
        out += run;
        u0 = u1;
        v0 = v1;
        run = kRunLength;
    }
}

void texture_runs_allow_simd(bool allow) { g_allow_simd = allow; }

// The gathers read aligned 32-bit words that hold the wanted bytes, so both pointers must be
// 4-byte aligned; a null table passes the test.
bool texture_runs_use_simd(const uint8_t* texture, const uint8_t* table) {
    return g_allow_simd && texture_runs_have_simd() && (reinterpret_cast<uintptr_t>(texture) & 3) == 0 &&
           (reinterpret_cast<uintptr_t>(table) & 3) == 0;
}

#if ZV_TEXTURE_SIMD

// Needs all four AVX-512 subsets that the vector code uses.
bool texture_runs_have_simd() {
    const CpuVectors& cpu = cpu_vectors();
    return cpu.avx512f && cpu.avx512bw && cpu.avx512vl && cpu.avx512dq;
}

namespace {

#define ZV_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq")))

// Bytes base[index] of sixteen indices: the aligned words that hold them (inside the page or
// table, which start on a word boundary), shifted down to each byte.
ZV_AVX512 inline __m512i gather_bytes(const uint8_t* base, __m512i index) {
    const __m512i three = _mm512_set1_epi32(3);
    // Clearing the low two bits of the index gives the word address, and shifting by 8 times those
    // bits brings the byte down (little-endian); e.g. index 0x0306 reads the word at 0x0304 and
    // shifts it by 16.
    const __m512i words = _mm512_i32gather_epi32(_mm512_andnot_si512(three, index), base, 1);
    const __m512i shift = _mm512_slli_epi32(_mm512_and_si512(index, three), 3);
    return _mm512_and_si512(_mm512_srlv_epi32(words, shift), _mm512_set1_epi32(0xFF));
}

// Sixteen pixels from u, v (one per lane) into out, the first `mask` of them.
template <bool kTable>
ZV_AVX512 inline void sixteen_pixels(uint8_t* out, __mmask16 mask, __m512i u, __m512i v, const uint8_t* texture,
                                     const uint8_t* table) {
    const __m512i row = _mm512_and_si512(_mm512_srli_epi32(v, 8), _mm512_set1_epi32(0xFF00));
    const __m512i column = _mm512_and_si512(_mm512_srli_epi32(u, 16), _mm512_set1_epi32(0xFF));
    __m512i pixels = gather_bytes(texture, _mm512_or_si512(row, column));
    if constexpr (kTable) {
        // Loads only the masked bytes, so a short last block reads nothing past count.
        const __m512i under = _mm512_cvtepu8_epi32(_mm_maskz_loadu_epi8(mask, out));
        pixels = gather_bytes(table, _mm512_or_si512(_mm512_slli_epi32(pixels, 8), under));
    }
    _mm_mask_storeu_epi8(out, mask, _mm512_cvtepi32_epi8(pixels));
}

// E.g. a count of 5 gives mask 0x1F.
inline __mmask16 first_lanes(int32_t count) {
    return count >= 16 ? static_cast<__mmask16>(0xFFFF) : static_cast<__mmask16>((1u << count) - 1u);
}

template <bool kTable>
ZV_AVX512 void stretch_simd(uint8_t* out, int32_t count, uint32_t u, uint32_t v, int32_t du, int32_t dv,
                            const uint8_t* texture, const uint8_t* table) {
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // 32-bit lanes wrap as the plain walk's sums do.
    __m512i us = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(u)), _mm512_mullo_epi32(lane, _mm512_set1_epi32(du)));
    __m512i vs = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(v)), _mm512_mullo_epi32(lane, _mm512_set1_epi32(dv)));
    const __m512i u16 = _mm512_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(du) * 16u));
    const __m512i v16 = _mm512_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(dv) * 16u));
    for (; count > 0; count -= 16, out += 16) {
        sixteen_pixels<kTable>(out, first_lanes(count), us, vs, texture, table);
        us = _mm512_add_epi32(us, u16);
        vs = _mm512_add_epi32(vs, v16);
    }
}

// floor(x * 65536) as the plain to_fixed takes it, eight at a time, wrapped to 32 bits.
ZV_AVX512 inline __m256i fixed8(__m512d x) {
    __m512d v = _mm512_mul_pd(x, _mm512_set1_pd(65536.0));
    // The clamp keeps the scaled value inside the int64 range before it is converted; rounding
    // down and then truncating gives the floor.
    v = _mm512_min_pd(_mm512_set1_pd(4.0e18), _mm512_max_pd(_mm512_set1_pd(-4.0e18), v));
    v = _mm512_roundscale_pd(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    return _mm512_cvtepi64_epi32(_mm512_cvttpd_epi64(v));
}

// to_step of eight values, wrapped to 32 bits. max(lo, v) and min(hi, v) keep v where std::clamp
// does.
ZV_AVX512 inline __m256i step8(__m512d x) {
    // Clamped to ±1e9 and then truncated toward zero.
    const __m512d v = _mm512_min_pd(_mm512_set1_pd(1.0e9), _mm512_max_pd(_mm512_set1_pd(-1.0e9), x));
    return _mm512_cvtepi64_epi32(_mm512_cvttpd_epi64(v));
}

inline __mmask8 first_of_eight(int32_t count) {
    return count >= 8 ? static_cast<__mmask8>(0xFF) : static_cast<__mmask8>((1u << count) - 1u);
}

template <bool kTable>
ZV_AVX512 void runs_simd(const CorrectionPoints& points, int32_t runs, int32_t first, double q_floor, uint8_t* out,
                         const uint8_t* texture, const uint8_t* table) {
    // Texture coordinates at every point: u[k], v[k] for k in [0, runs], and zeros past them as
    // far as the steps below read.
    alignas(64) double u[kRunsAtOnce + 16];
    alignas(64) double v[kRunsAtOnce + 16];
    const __m512d floor = _mm512_set1_pd(q_floor);
    const __m512d one = _mm512_set1_pd(1.0);
    // Computes u and v for points 0 … runs in blocks of eight. Lanes past runs load q = 1 and s, t
    // = 0, giving zeros, and the loop goes one block past the last one the step loop reads.
    for (int32_t k = 0; k <= runs + 1; k += 8) {
        const __mmask8 m = first_of_eight(runs + 1 - k);
        // max(floor, q) is q unless q < floor, as std::max(q, floor).
        const __m512d r = _mm512_div_pd(one, _mm512_max_pd(floor, _mm512_mask_loadu_pd(one, m, points.q + k)));
        _mm512_store_pd(u + k, _mm512_mul_pd(_mm512_maskz_loadu_pd(m, points.s + k), r));
        _mm512_store_pd(v + k, _mm512_mul_pd(_mm512_maskz_loadu_pd(m, points.t + k), r));
    }
    alignas(32) int32_t u_fixed[kRunsAtOnce + 8];
    alignas(32) int32_t v_fixed[kRunsAtOnce + 8];
    alignas(32) int32_t du[kRunsAtOnce + 8];
    alignas(32) int32_t dv[kRunsAtOnce + 8];
    const __m512d per_pixel = _mm512_set1_pd(65536.0 / kRunLength);
    // Each lane's step is the full-run step to the next point; the first run's step is redone
    // below when that run is shorter.
    for (int32_t k = 0; k < runs; k += 8) {
        // The next point's values by shifting lanes in from the next block: an unaligned load
        // over the blocks just stored would wait for them to reach the cache.
        const __m512d u0 = _mm512_load_pd(u + k), v0 = _mm512_load_pd(v + k);
        // alignr shifts by one double, so lane i of u1 is u[k + i + 1].
        const __m512d u1 = _mm512_castsi512_pd(
            _mm512_alignr_epi64(_mm512_castpd_si512(_mm512_load_pd(u + k + 8)), _mm512_castpd_si512(u0), 1));
        const __m512d v1 = _mm512_castsi512_pd(
            _mm512_alignr_epi64(_mm512_castpd_si512(_mm512_load_pd(v + k + 8)), _mm512_castpd_si512(v0), 1));
        _mm256_store_si256(reinterpret_cast<__m256i*>(u_fixed + k), fixed8(u0));
        _mm256_store_si256(reinterpret_cast<__m256i*>(v_fixed + k), fixed8(v0));
        _mm256_store_si256(reinterpret_cast<__m256i*>(du + k), step8(_mm512_mul_pd(_mm512_sub_pd(u1, u0), per_pixel)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(dv + k), step8(_mm512_mul_pd(_mm512_sub_pd(v1, v0), per_pixel)));
    }
    // When first equals kRunLength, the vector step already matches run_step's full-run branch.
    if (first != kRunLength) {
        du[0] = run_step(u[0], u[1], first);
        dv[0] = run_step(v[0], v[1], first);
    }
    const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Only the first run is masked to first pixels; every later run writes all sixteen lanes.
    __mmask16 mask = first_lanes(first);
    for (int32_t k = 0; k < runs; ++k) {
        const __m512i us = _mm512_add_epi32(_mm512_set1_epi32(u_fixed[k]), _mm512_mullo_epi32(lane, _mm512_set1_epi32(du[k])));
        const __m512i vs = _mm512_add_epi32(_mm512_set1_epi32(v_fixed[k]), _mm512_mullo_epi32(lane, _mm512_set1_epi32(dv[k])));
        sixteen_pixels<kTable>(out, mask, us, vs, texture, table);
        out += k == 0 ? first : kRunLength;
        mask = 0xFFFF;
    }
}

}  // namespace

void texture_stretch_simd(uint8_t* out, int32_t count, uint32_t u, uint32_t v, int32_t du, int32_t dv,
                          const uint8_t* texture, const uint8_t* table) {
    if (table != nullptr) {
        stretch_simd<true>(out, count, u, v, du, dv, texture, table);
    } else {
        stretch_simd<false>(out, count, u, v, du, dv, texture, nullptr);
    }
}

void perspective_runs_simd(const CorrectionPoints& points, int32_t runs, int32_t first, double q_floor,
                           uint8_t* out, const uint8_t* texture, const uint8_t* table) {
    if (table != nullptr) {
        runs_simd<true>(points, runs, first, q_floor, out, texture, table);
    } else {
        runs_simd<false>(points, runs, first, q_floor, out, texture, nullptr);
    }
}

#else

// Without vector support, the simd entry points fall back to the plain loops.
bool texture_runs_have_simd() { return false; }

void texture_stretch_simd(uint8_t* out, int32_t count, uint32_t u, uint32_t v, int32_t du, int32_t dv,
                          const uint8_t* texture, const uint8_t* table) {
    texture_stretch_plain(out, count, u, v, du, dv, texture, table);
}

void perspective_runs_simd(const CorrectionPoints& points, int32_t runs, int32_t first, double q_floor,
                           uint8_t* out, const uint8_t* texture, const uint8_t* table) {
    perspective_runs_plain(points, runs, first, q_floor, out, texture, table);
}

#endif

}  // namespace zv
