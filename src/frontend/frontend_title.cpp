// The frontend until the menu screens exist: the title and a way out. It keeps the frontend's
// contract (palette, settings record, saving on quit) so the game flow around it is the real one.
#include <cstring>

#include "display/display.h"
#include "engine/data_layout.h"
#include "engine/draw2d.h"
#include "engine/font.h"
#include "engine/frame_buffer.h"
#include "engine/system_graphics.h"
#include "frontend/frontend.h"
#include "frontend/menu_fonts.h"
#include "frontend/settings.h"
#include "platform/data_file.h"
#include "platform/input.h"

namespace zv {
namespace {

constexpr int32_t kEscapeKey = 0x01;
constexpr int32_t kMenuWidth = 320;
constexpr int32_t kMenuHeight = 200;

// Lives for the whole program. It holds the settings record handed out by frontend_settings, the
// blend table (allocated once and reused on later entries), and the menu palette with a flag
// telling whether all of it was read.
struct TitleFrontend {
    SettingsBlock settings;
    uint8_t* blend = nullptr;
    bool palette_loaded = false;
    uint8_t palette[768] = {};
};

TitleFrontend g_title;

// The palette comes from offset 8 of the colour file and counts only when all 768 bytes arrive.
// The blend table is installed only on a full read, so a short read leaves the current table in
// place.
void load_menu_look() {
    if (data_read_at("quorvath\\data\\menu.col", 8, g_title.palette, 768) == 768) {
        g_title.palette_loaded = true;
    }
    if (g_title.blend == nullptr) {
        g_title.blend = alloc_blend_table();
    }
    if (g_title.blend != nullptr && data_read_at("quorvath\\data\\menu.tab", 0, g_title.blend, kBlendTableBytes) ==
                                        kBlendTableBytes) {
        set_blend_table(g_title.blend);
    }
}

// Sets the font's alignment to 1 only for this call and then restores it, so other users of the
// slot keep their own setting; a missing or unloaded font draws nothing.
void draw_centred(const char* text, int32_t font_index, int32_t y) {
    const int32_t font = menu_font(font_index);
    Font* slot = font_slot(font);
    if (slot == nullptr || slot->loaded == 0) {
        return;
    }
    const int32_t alignment = slot->alignment;
    slot->alignment = 1;
    text_draw(text, font, kMenuWidth / 2, y);
    slot->alignment = alignment;
}

}  // namespace

SettingsBlock& frontend_settings() { return g_title.settings; }

// Fails before touching palette or settings when no mode can be set.
bool frontend_enter() {
    if (!display_mode_from_index(0) || display_set_mode() == 0) {
        return false;
    }
    load_menu_look();
    if (g_title.palette_loaded) {
        display_set_palette(g_title.palette);
    }
    settings_load(g_title.settings);
    return true;
}

int32_t frontend_tick() {
    input_update();
    // The press is cleared so it is not seen again after leaving, and the settings are saved on
    // the way out.
    if (key_pressed(kEscapeKey) != 0) {
        clear_key_pressed(kEscapeKey);
        settings_save(g_title.settings);
        return kMenuQuit;
    }
    uint8_t* frame = game_frame();
    // The whole frame is redrawn each tick; draw_sprite takes positions times 256, so x is the
    // centred left edge scaled by 256.
    std::memset(frame, 0, static_cast<size_t>(kMenuWidth) * kMenuHeight);
    draw_set_destination(frame, kMenuWidth, kMenuWidth, kMenuHeight, 8);
    if (const SpriteHandle* title = system_sprite(kSysTitle)) {
        const PicRect& r = kSystemSprites[kSysTitle];
        draw_sprite(title, (kMenuWidth - r.w) / 2 * 256, 48 * 256, nullptr);
    } else {
        draw_centred("ZENTRAVO", 1, 70);
    }
    draw_centred("APPUYEZ SUR ECHAP POUR QUITTER", 6, 120);
    DisplaySurface* page = display_page(0);
    display_blit(frame, kMenuWidth, 0, 0, kMenuWidth, kMenuHeight, page, 0, 0);
    display_show_page(page);
    return kMenuStay;
}

void frontend_exit() { set_blend_table(nullptr); }

}  // namespace zv
