#pragma once

#include <cstdint>

namespace zv {

struct SpriteHandle;

// Bitmap fonts from .lft files: one glyph sprite per character code 32-255, 30 slots.
constexpr int32_t kFontSlots = 30;
constexpr int32_t kFontGlyphs = 224;
constexpr int32_t kFontFirstCode = 32;

// The engine error codes of the font layer.
constexpr int32_t kFontErrorNotLoadable = 1000;
constexpr int32_t kFontErrorNoSlot = 1030;
constexpr int32_t kFontErrorBadHandle = 1040;
constexpr int32_t kFontErrorInvalid = 1050;
constexpr int32_t kFontErrorVersion = 1060;

struct Font {
    int32_t loaded = 0;
    int32_t alignment = 0;  // 0 left, 1 centred, 2 right
    int32_t hidden = 0;
    int32_t proportional = 0;
    int32_t spacing = 1;
    int16_t cell_width = 0;
    int16_t height = 0;
    uint8_t present[kFontGlyphs] = {};
    SpriteHandle* glyph[kFontGlyphs] = {};
    int16_t width[kFontGlyphs] = {};
};

int32_t font_load(const char* path, int32_t flags);
// Parses a font file already in memory (font_load reads the file and calls this).
int32_t font_load_from_memory(const uint8_t* data, int32_t size);
void text_draw(const char* text, int32_t font, int32_t x, int32_t y);

// The frame area one text_draw covers: columns left..right-1, rows top..bottom-1 (the glyph box).
struct TextBox {
    int32_t left, top, right, bottom;
};
// Told the box of every text drawn (tests check that texts stay inside the frame); nullptr: none.
using TextBoxObserver = void (*)(const char* text, const TextBox& box);
void text_set_box_observer(TextBoxObserver observer);
int32_t text_measure(const char* text, int32_t font);
int font_unload(int32_t font);
void font_exit();
// The slot record; nullptr for a handle outside 0-29.
Font* font_slot(int32_t font);

// Forgets every slot without touching sprites (for tests that reset the 2D layer).
void font_reset_for_tests();

}  // namespace zv
