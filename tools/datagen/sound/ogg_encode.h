#pragma once

#include <cstdint>
#include <vector>

#include "datagen/data_tree.h"

namespace zv::datagen {

// Encodes interleaved frames as an Ogg Vorbis stream (variable bit rate at `quality`, -0.1..1)
// under a fixed stream serial number, so the same input always gives the same bytes.
Bytes encode_ogg_vorbis(const std::vector<float>& frames, int channels, int rate, float quality,
                        uint32_t serial, const char* title);

}  // namespace zv::datagen
