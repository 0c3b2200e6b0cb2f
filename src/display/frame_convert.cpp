#include "display/frame_convert.h"

#include <cstring>

#include "platform/cpu_vectors.h"

namespace zv {

void convert_frame_portable(const uint8_t* frame, const uint32_t palette[256], uint32_t* image,
                            size_t count) {
    // Eight pixels per pass from one 64-bit load: the table lookups stay independent, which lets
    // the processor overlap them.
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t bytes;
        std::memcpy(&bytes, frame + i, sizeof bytes);
        image[i + 0] = palette[bytes & 0xFF];
        image[i + 1] = palette[(bytes >> 8) & 0xFF];
        image[i + 2] = palette[(bytes >> 16) & 0xFF];
        image[i + 3] = palette[(bytes >> 24) & 0xFF];
        image[i + 4] = palette[(bytes >> 32) & 0xFF];
        image[i + 5] = palette[(bytes >> 40) & 0xFF];
        image[i + 6] = palette[(bytes >> 48) & 0xFF];
        image[i + 7] = palette[bytes >> 56];
    }
    for (; i < count; ++i) {
        image[i] = palette[frame[i]];
    }
}

#if ZV_HAVE_X86

bool convert_frame_has_vbmi() {
    const CpuVectors& cpu = cpu_vectors();
    return cpu.avx512f && cpu.avx512bw && cpu.avx512vbmi;
}

namespace {

struct ChannelTable {
    __m512i part[4];  // entries 0-63, 64-127, 128-191, 192-255
};

// 64 bytes of one channel: vpermi2b looks up the low and the high half of the table with the
// index's low seven bits, and the index's top bit picks between the two.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i lookup(
    const ChannelTable& table, __m512i indices, __mmask64 high) {
    const __m512i low = _mm512_permutex2var_epi8(table.part[0], indices, table.part[1]);
    const __m512i upper = _mm512_permutex2var_epi8(table.part[2], indices, table.part[3]);
    return _mm512_mask_blend_epi8(high, low, upper);
}

}  // namespace

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void convert_frame_vbmi(
    const uint8_t* frame, const uint32_t palette[256], uint32_t* image, size_t count) {
    // The palette can change every frame, so the channel tables are rebuilt on every call;
    // splitting 256 entries costs far less than one row of pixels.
    alignas(64) uint8_t bytes[4][256];
    for (int i = 0; i < 256; ++i) {
        const uint32_t entry = palette[i];
        bytes[0][i] = static_cast<uint8_t>(entry);
        bytes[1][i] = static_cast<uint8_t>(entry >> 8);
        bytes[2][i] = static_cast<uint8_t>(entry >> 16);
        bytes[3][i] = static_cast<uint8_t>(entry >> 24);
    }
    ChannelTable tables[4];
    for (int c = 0; c < 4; ++c) {
        for (int p = 0; p < 4; ++p) {
            tables[c].part[p] = _mm512_load_si512(bytes[c] + 64 * p);
        }
    }

    size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m512i indices = _mm512_loadu_si512(frame + i);
        const __mmask64 high = _mm512_movepi8_mask(indices);
        const __m512i c0 = lookup(tables[0], indices, high);
        const __m512i c1 = lookup(tables[1], indices, high);
        const __m512i c2 = lookup(tables[2], indices, high);
        const __m512i c3 = lookup(tables[3], indices, high);

        // Interleaving works inside each 128-bit lane: lane L of p0 holds pixels 16L+0..3, of p1
        // 16L+4..7, of p2 16L+8..11, of p3 16L+12..15.
        const __m512i lo01 = _mm512_unpacklo_epi8(c0, c1);
        const __m512i hi01 = _mm512_unpackhi_epi8(c0, c1);
        const __m512i lo23 = _mm512_unpacklo_epi8(c2, c3);
        const __m512i hi23 = _mm512_unpackhi_epi8(c2, c3);
        const __m512i p0 = _mm512_unpacklo_epi16(lo01, lo23);
        const __m512i p1 = _mm512_unpackhi_epi16(lo01, lo23);
        const __m512i p2 = _mm512_unpacklo_epi16(hi01, hi23);
        const __m512i p3 = _mm512_unpackhi_epi16(hi01, hi23);

        // A 4 x 4 transpose of the 128-bit lanes puts the pixels back in order. The zero-masked
        // form with every lane kept is the same shuffle, without the undefined source GCC 12 warns of.
        const __m512i t0 = _mm512_maskz_shuffle_i64x2(0xFF, p0, p1, 0x44);  // p0.0 p0.1 p1.0 p1.1
        const __m512i t1 = _mm512_maskz_shuffle_i64x2(0xFF, p2, p3, 0x44);  // p2.0 p2.1 p3.0 p3.1
        const __m512i t2 = _mm512_maskz_shuffle_i64x2(0xFF, p0, p1, 0xEE);  // p0.2 p0.3 p1.2 p1.3
        const __m512i t3 = _mm512_maskz_shuffle_i64x2(0xFF, p2, p3, 0xEE);  // p2.2 p2.3 p3.2 p3.3
        _mm512_storeu_si512(image + i + 0, _mm512_maskz_shuffle_i64x2(0xFF, t0, t1, 0x88));
        _mm512_storeu_si512(image + i + 16, _mm512_maskz_shuffle_i64x2(0xFF, t0, t1, 0xDD));
        _mm512_storeu_si512(image + i + 32, _mm512_maskz_shuffle_i64x2(0xFF, t2, t3, 0x88));
        _mm512_storeu_si512(image + i + 48, _mm512_maskz_shuffle_i64x2(0xFF, t2, t3, 0xDD));
    }
    convert_frame_portable(frame + i, palette, image + i, count - i);
}

#else

bool convert_frame_has_vbmi() {
    return false;
}

void convert_frame_vbmi(const uint8_t* frame, const uint32_t palette[256], uint32_t* image,
                        size_t count) {
    convert_frame_portable(frame, palette, image, count);
}

#endif

void convert_frame(const uint8_t* frame, const uint32_t palette[256], uint32_t* image, size_t count) {
    if (convert_frame_has_vbmi()) {
        convert_frame_vbmi(frame, palette, image, count);
    } else {
        convert_frame_portable(frame, palette, image, count);
    }
}

}  // namespace zv
