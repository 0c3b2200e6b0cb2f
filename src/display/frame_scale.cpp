/*
 * Enlarges the display picture by nearest neighbour into a caller's 32-bit buffer.
 * frame_scale_prepare cuts the column map into runs of 16 output pixels, each of which must read
 * within 16 neighbouring source pixels; frame_scale then converts each needed source row, through
 * the palette or from the 32-bit image, into a per-thread row buffer and spreads it onto the
 * output line with the column map. Spreading uses one AVX-512 permute per run when the run tables
 * exist and the processor has AVX-512F, and the plain loop otherwise. Consecutive output rows that
 * show the same source row are copied instead of converted again.
 */
#include "display/frame_scale.h"

#include <cstring>

#include "display/frame_convert.h"
#include "platform/cpu_vectors.h"

namespace zv {
namespace {

// Sixteen 32-bit pixels fill one 512-bit register, so a run is one load, one permute and one
// store.
constexpr size_t kRun = 16;

// Every entry of columns must be a column inside the source row.
void spread_row_portable(const FrameScale& scale, const uint32_t* source, uint32_t* out) {
    const size_t width = scale.columns.size();
    for (size_t x = 0; x < width; ++x) {
        out[x] = source[scale.columns[x]];
    }
}

#if ZV_HAVE_X86

// One permute per 16 output pixels. The last run's load may reach past the source row's end, so
// the source row is read from a buffer with a run of spare pixels.
__attribute__((target("avx512f"))) void spread_row_avx512(const FrameScale& scale, const uint32_t* source,
                                                          uint32_t* out) {
    // Each run loads 16 pixels from run_start[r] and picks pixels[offsets[k]] for output k; the
    // offsets are 0..15 by frame_scale_prepare's check, so loaded pixels past the row end are
    // never chosen.
    const size_t width = scale.columns.size();
    const size_t runs = width / kRun;
    for (size_t r = 0; r < runs; ++r) {
        const __m512i offsets = _mm512_loadu_si512(scale.run_offsets.data() + r * kRun);
        const __m512i pixels = _mm512_loadu_si512(source + scale.run_start[r]);
        _mm512_storeu_si512(out + r * kRun, _mm512_permutexvar_epi32(offsets, pixels));
    }
    // Columns after the last full run: 1000 columns make 62 runs covering 992, and 8 are done one
    // by one.
    for (size_t x = runs * kRun; x < width; ++x) {
        out[x] = source[scale.columns[x]];
    }
}

#endif

void spread_row(const FrameScale& scale, const uint32_t* source, uint32_t* out) {
#if ZV_HAVE_X86
    // Empty run tables mean fewer than 16 columns or a run that spans too far, so the portable
    // loop handles every row.
    if (!scale.run_start.empty() && cpu_vectors().avx512f) {
        spread_row_avx512(scale, source, out);
        return;
    }
#endif
    spread_row_portable(scale, source, out);
}

}  // namespace

// Both tables are cleared first, so stale ones never outlive a new map. A doubling map
// 0,0,1,1,...,7,7 gives start 0 with those values as offsets; one run that steps back or reaches
// 16 columns past its start clears everything, since the AVX-512 loop expects an entry for every
// run.
void frame_scale_prepare(FrameScale& scale) {
    scale.run_start.clear();
    scale.run_offsets.clear();
    const size_t runs = scale.columns.size() / kRun;
    for (size_t r = 0; r < runs; ++r) {
        const int32_t start = scale.columns[r * kRun];
        for (size_t i = 0; i < kRun; ++i) {
            const int32_t offset = scale.columns[r * kRun + i] - start;
            if (offset < 0 || offset >= static_cast<int32_t>(kRun)) {
                scale.run_start.clear();
                scale.run_offsets.clear();
                return;
            }
            scale.run_offsets.push_back(static_cast<uint32_t>(offset));
        }
        scale.run_start.push_back(start);
    }
}

// The row buffer is reused across calls on each thread and grows to the source width plus one run.
// Only runs of equal neighbours in rows are shared: rows 0,0,1,1 convert two source rows and copy
// two lines.
void frame_scale(const FrameScale& scale, const uint8_t* frame, const uint32_t palette[256],
                 const uint32_t* image, uint32_t* out, size_t pitch) {
    const size_t source_width = static_cast<size_t>(scale.source_width);
    const size_t width = scale.columns.size();
    // Spare pixels after the row keep the last run's load inside the buffer.
    thread_local std::vector<uint32_t> row;
    row.resize(source_width + kRun);
    const uint32_t* previous = nullptr;
    int32_t previous_row = -1;
    // pitch is in bytes, so the output walks byte by byte between lines.
    auto* target = reinterpret_cast<uint8_t*>(out);
    for (const int32_t y : scale.rows) {
        auto* line = reinterpret_cast<uint32_t*>(target);
        if (y == previous_row) {
            // The previous output line is already spread, so a repeat costs one copy of width x 4
            // bytes.
            std::memcpy(line, previous, width * 4);
        } else {
            const size_t at = static_cast<size_t>(y) * source_width;
            // An 8-bit frame goes through the palette; without one, the 32-bit image row is copied
            // as it is.
            if (frame != nullptr) {
                convert_frame(frame + at, palette, row.data(), source_width);
            } else {
                std::memcpy(row.data(), image + at, source_width * 4);
            }
            spread_row(scale, row.data(), line);
            previous_row = y;
        }
        previous = line;
        target += pitch;
    }
}

}  // namespace zv
