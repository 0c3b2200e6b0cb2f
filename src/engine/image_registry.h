#pragma once

#include <cstdint>
#include <string>

namespace zv {

// One registered image. After registration the pixels live in an atlas page (pitch 256) when the
// image fits one; a larger image stays unpacked and is never drawn.
struct ImageRecord {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    bool packed = false;
};

// With id 0 a new id is handed out; with 0 < id < size that entry is replaced; any other id is
// refused (answer 0). The record and its pixels are copied.
int32_t image_register(const ImageRecord& record, int32_t id);
void image_unregister(int32_t id);
// The record, or the empty "default" record for an id that names none.
ImageRecord image_get(int32_t id);
const ImageRecord* image_find(int32_t id);

// Empties the registry (the atlas pages go with it).
void image_registry_reset();
int32_t image_registry_size();

}  // namespace zv
