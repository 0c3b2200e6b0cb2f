#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// image[i] = palette[frame[i]] for count pixels: the first step of every present.
void convert_frame(const uint8_t* frame, const uint32_t palette[256], uint32_t* image, size_t count);

}  // namespace zv
