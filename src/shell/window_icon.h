#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Window;

namespace zv {

// A decoded icon picture: rows top-down, pixels 0xAARRGGBB.
struct IconImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> argb;
};

// Decodes a Windows icon file: of the first two entries, the widest whose image lies wholly in
// the data. Answers false for anything malformed.
bool decode_icon(const uint8_t* data, size_t size, IconImage* out);

// The program's own icon file, embedded.
extern const uint8_t kEmbeddedIcon[];
extern const size_t kEmbeddedIconSize;

// Sets the embedded icon on the window; a malformed icon leaves the window without one.
void window_set_embedded_icon(SDL_Window* window);

}  // namespace zv
