// Stand-ins for the pieces built beside the menus: a black intro, a plain blue background and
// still car and track pictures. Each is replaced whole when its module lands.
#include "frontend/menu_hooks.h"

#include <cstddef>
#include <cstring>

#include "engine/data_layout.h"
#include "engine/draw2d.h"
#include "engine/font.h"
#include "frontend/menu_fonts.h"
#include "frontend/menu_pictures.h"
#include "frontend/texts.h"

namespace zv {
namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 200;
// Dark end of the shared blue ramp.
constexpr uint8_t kBackgroundColour = 0xA8;

void draw_at(const SpriteHandle* sprite, int32_t x, int32_t y) {
    if (sprite != nullptr) {
        draw_sprite(sprite, x * 256, y * 256, nullptr);
    }
}

}  // namespace

bool intro_film_open(const uint8_t*, size_t) { return false; }

bool intro_film_next_frame(uint8_t* frame, uint8_t*) {
    std::memset(frame, 0, static_cast<size_t>(kWidth) * kHeight);
    return false;
}

void intro_film_close() {}

void menu_background_load() {}

void menu_background_step(uint8_t* background) {
    std::memset(background, kBackgroundColour, static_cast<size_t>(kWidth) * kHeight);
}

void menu_background_release() {}

void car_carousel_load() {}
void car_carousel_release() {}
void car_carousel_start_slide(int32_t) {}
void car_carousel_tick(double) {}

void car_carousel_draw(uint8_t*, int32_t player, int32_t car_id, bool split_screen) {
    draw_at(menu_car_plate(car_id), 160, 90);
    draw_at(menu_car_select_banner(), 32, 122);
    const int32_t font = menu_font(6);  // mini: the caption sits on the last rows
    if (split_screen && font >= 0) {
        Font* slot = font_slot(font);
        const int32_t alignment = slot->alignment;
        slot->alignment = 1;
        text_draw(message_text(player == 0 ? kMsgSelectCarPlayer1 : kMsgSelectCarPlayer2), font, 160, 192);
        slot->alignment = alignment;
    }
}

void track_choice_moved() {}
void track_choice_tick(double) {}

void track_choice_draw(uint8_t*, int32_t track) {
    if (track >= 0 && track < kTrackTileCount) {
        draw_at(menu_track_tile(kTrackTileOfTrack[static_cast<size_t>(track)]), 251, 136);
    }
}

}  // namespace zv
