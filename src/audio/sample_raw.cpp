// Headerless signed 8-bit data, looped whole.
#include "audio/sample_readers.h"

namespace zv {

const char* read_raw8(const uint8_t* file, size_t size, SampleDraft& out) {
    out.bits = 8;
    out.rate = kDefaultSampleRate;
    out.is_unsigned = false;
    out.length = static_cast<int32_t>(size);  // the file size is an int32
    out.loop_start = 0;
    out.loop_length = out.length;
    out.bytes.assign(file, file + size);
    return nullptr;
}

}  // namespace zv
