#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zv {

// A nearest-neighbour enlargement: output column x shows source column columns[x], output row y
// shows source row rows[y].
struct FrameScale {
    int32_t source_width = 0;
    int32_t source_height = 0;
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
    // For each run of 16 output columns, the first source column and the 16 offsets from it; set
    // by frame_scale_prepare when every run reads at most 16 neighbouring source pixels.
    std::vector<int32_t> run_start;
    std::vector<uint32_t> run_offsets;
};

// Fills the run tables from columns (call after setting the maps).
void frame_scale_prepare(FrameScale& scale);

// Writes the enlarged picture into out (pitch in bytes), through the palette from an 8-bit frame
// when frame is not null, otherwise from a 32-bit image; both have the source's size. A run of
// output rows showing the same source row is converted once and copied.
void frame_scale(const FrameScale& scale, const uint8_t* frame, const uint32_t palette[256],
                 const uint32_t* image, uint32_t* out, size_t pitch);

}  // namespace zv
