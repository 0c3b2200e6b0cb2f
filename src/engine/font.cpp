/*
 * Loads bitmap fonts into a fixed array of slots, turning each present glyph into a sprite, then
 * measures and draws strings with them. The first load clears the slots and registers `font_exit`
 * to run at exit. A file is checked completely before a slot is taken, so a rejected file leaves
 * every slot as it was. Drawing aligns the string with `text_measure`, reports its box to an
 * optional observer, then draws glyph by glyph, advancing by the same per-character rule that
 * measuring uses.
 */
#include "engine/font.h"

#include <array>

#include "engine/draw2d.h"
#include "platform/data_file.h"
#include "platform/engine_file.h"
#include "platform/exit_handlers.h"
#include "platform/le_bytes.h"

namespace zv {
namespace {

// The width array, 224 two-byte entries from 0x68C, ends exactly here, and glyph pixel offsets
// count from this point.
constexpr int32_t kHeaderBytes = 0x84C;
constexpr int32_t kOffsetsAt = 0x00C;
constexpr int32_t kWidthsAt = 0x68C;
constexpr int32_t kVersion = 100;

struct FontState {
    bool slots_ready = false;
    std::array<Font, kFontSlots> slots{};
};

FontState g_fonts;
TextBoxObserver g_box_observer = nullptr;

int32_t read_i32(const uint8_t* p) { return static_cast<int32_t>(read_le32(p)); }
int16_t read_i16(const uint8_t* p) { return static_cast<int16_t>(read_le16(p)); }

// Records the engine error and returns -1, the failed-load result.
int32_t fail(int32_t code) {
    engine_set_last_error(code);
    return -1;
}

void font_exit_routine() { font_exit(); }

// Advance of one character in pixels. Codes without a glyph, other than the space, take no room.
int32_t advance(const Font& font, uint8_t code) {
    const bool space = code == ' ';
    const bool glyph = code >= kFontFirstCode && font.present[code - kFontFirstCode] != 0;
    if (!space && !glyph) {
        return 0;
    }
    // Fixed-pitch fonts give the space and every glyph the same cell. Proportional fonts give the
    // space 35% of the cell, truncated (cell 10 → 3), with no spacing added.
    if (font.proportional == 0) {
        return font.cell_width + font.spacing;
    }
    if (space) {
        return static_cast<int32_t>(font.cell_width * 0.35);
    }
    return font.width[code - kFontFirstCode] + font.spacing;
}

}  // namespace

int32_t font_load_from_memory(const uint8_t* data, int32_t size) {
    if (!g_fonts.slots_ready) {
        g_fonts.slots_ready = true;
        g_fonts.slots.fill(Font{});
        exit_handler_register(font_exit_routine, "fontExit()", kExitKind1);
    }
    if (data == nullptr || size < kHeaderBytes || data[0] != 'L' || data[1] != 'F' || data[2] != 'T' ||
        data[3] != 0) {
        return fail(kFontErrorInvalid);
    }
    if (read_i16(data + 4) != kVersion) {
        return fail(kFontErrorVersion);
    }
    // Height is read as unsigned, 0 to 65535.
    const int32_t height = static_cast<uint16_t>(read_i16(data + 0x0A));
    const int64_t pixel_bytes = size - kHeaderBytes;
    for (int32_t n = 0; n < kFontGlyphs; ++n) {
        const int32_t offset = read_i32(data + kOffsetsAt + 4 * n);
        const int32_t width = read_i16(data + kWidthsAt + 2 * n);
        // An offset of -1 marks a missing glyph.
        if (offset == -1) {
            continue;
        }
        // Each glyph's `height * width` bytes must fit after the header. The sum is taken in 64
        // bits so large offsets cannot wrap past the check.
        if (offset < 0 || width < 0 ||
            (width > 0 && static_cast<int64_t>(offset) + static_cast<int64_t>(height) * width > pixel_bytes)) {
            return fail(kFontErrorInvalid);
        }
    }
    int32_t handle = -1;
    // Takes the lowest free slot; its index is the handle.
    for (int32_t i = 0; i < kFontSlots; ++i) {
        if (g_fonts.slots[static_cast<size_t>(i)].loaded == 0) {
            handle = i;
            break;
        }
    }
    if (handle < 0) {
        return fail(kFontErrorNoSlot);
    }
    Font& font = g_fonts.slots[static_cast<size_t>(handle)];
    font.cell_width = read_i16(data + 0x08);
    font.height = static_cast<int16_t>(height);
    for (int32_t n = 0; n < kFontGlyphs; ++n) {
        font.width[n] = read_i16(data + kWidthsAt + 2 * n);
        const int32_t offset = read_i32(data + kOffsetsAt + 4 * n);
        font.glyph[n] = nullptr;
        font.present[n] = offset == -1 ? 0 : 1;
        if (offset == -1) {
            continue;
        }
        SpriteDesc desc;
        desc.width = font.width[n];
        desc.height = height;
        desc.pixels = data + kHeaderBytes + offset;
        desc.pitch = font.width[n];
        font.glyph[n] = sprite_create(&desc, nullptr);
    }
    font.loaded = 1;
    return handle;
}

int32_t font_load(const char* path, int32_t) {
    size_t size = 0;
    void* data = data_load_whole(path, &size);
    // Sizes above `INT32_MAX` are refused because the parser takes an `int32_t`. The `flags`
    // argument is ignored.
    if (data == nullptr || size > 0x7FFFFFFF) {
        data_free(data);
        return fail(kFontErrorNotLoadable);
    }
    const int32_t handle = font_load_from_memory(static_cast<const uint8_t*>(data), static_cast<int32_t>(size));
    data_free(data);
    return handle;
}

int32_t text_measure(const char* text, int32_t font) {
    static const Font kEmpty{};
    // An out-of-range handle measures as 0. An unloaded slot is measured with a default `Font`,
    // where only spaces count, 1 pixel each, so "a b" gives 1.
    const Font* f = font >= 0 && font < kFontSlots ? &g_fonts.slots[static_cast<size_t>(font)] : nullptr;
    if (f == nullptr || f->loaded == 0) {
        engine_set_last_error(kFontErrorBadHandle);
        if (f == nullptr) {
            return 0;
        }
        f = &kEmpty;
    }
    // Hidden fonts always report 2.
    if (f->hidden != 0) {
        return 2;
    }
    int32_t total = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        total += advance(*f, static_cast<uint8_t>(*p));
    }
    return total;
}

void text_set_box_observer(TextBoxObserver observer) { g_box_observer = observer; }

void text_draw(const char* text, int32_t font, int32_t x, int32_t y) {
    if (font < 0 || font >= kFontSlots) {
        return;
    }
    const Font& f = g_fonts.slots[static_cast<size_t>(font)];
    if (f.loaded == 0 || f.hidden != 0) {
        return;
    }
    if (f.alignment == 1) {
        // Centred text moves left by half its width with integer division; right-aligned text
        // moves left by the whole width.
        x -= text_measure(text, font) / 2;
    } else if (f.alignment == 2) {
        x -= text_measure(text, font);
    }
    if (g_box_observer != nullptr) {
        g_box_observer(text, TextBox{x, y, x + text_measure(text, font), y + f.height});
    }
    for (const char* p = text; *p != '\0'; ++p) {
        const auto code = static_cast<uint8_t>(*p);
        if (code >= kFontFirstCode) {
            const int32_t n = code - kFontFirstCode;
            if (f.present[n] != 0 && f.glyph[n] != nullptr) {
                // A fixed-pitch glyph is centred in its cell. Example: cell 8, glyph 5 → shifted 1
                // pixel right.
                const int32_t shift = f.proportional == 0 ? (f.cell_width - f.width[n]) / 2 : 0;
                // Pixel coordinates are turned into the 1/256-pixel units `draw_sprite` expects.
                draw_sprite(f.glyph[n], (x + shift) * 256, y * 256, nullptr);
            }
        }
        // Advancing even for undrawn codes keeps drawing in step with `text_measure`.
        x += advance(f, code);
    }
}

// Returns 1 even for a handle out of range. Pointers are cleared so a later unload or `font_exit`
// does not hand them to `sprite_create` again.
int font_unload(int32_t font) {
    if (font < 0 || font >= kFontSlots) {
        return 1;
    }
    Font& f = g_fonts.slots[static_cast<size_t>(font)];
    f.loaded = 0;
    for (SpriteHandle*& glyph : f.glyph) {
        if (glyph != nullptr) {
            sprite_create(nullptr, glyph);
            glyph = nullptr;
        }
    }
    return 1;
}

void font_exit() {
    for (int32_t i = 0; i < kFontSlots; ++i) {
        if (g_fonts.slots[static_cast<size_t>(i)].loaded != 0) {
            font_unload(i);
        }
    }
}

Font* font_slot(int32_t font) {
    return font >= 0 && font < kFontSlots ? &g_fonts.slots[static_cast<size_t>(font)] : nullptr;
}

// Clearing `slots_ready` makes the next load clear the slots and register the exit handler again.
void font_reset_for_tests() {
    g_fonts.slots_ready = false;
    g_fonts.slots.fill(Font{});
}

}  // namespace zv
