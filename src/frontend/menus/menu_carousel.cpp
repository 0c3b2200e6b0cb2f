/*
 * Runs the car choice screen: a list of car ids, the chosen index, a slide counter, the shown
 * plate and the turn angle, all held in one file-scope carousel. Key starts a slide by moving the
 * choice and setting the counter to 1; tick advances the counter and switches the plate; turn
 * spins every car. Layout turns the counter into positions and scales for three or four cars, and
 * draw paints banner, cars through the menu car scene, the plate and the caption. Load must run
 * before draw for the sprites and 3D cars to appear; without them the screen still draws what it
 * has.
 */
#include "frontend/menus/menu_carousel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/data_layout.h"
#include "engine/draw2d.h"
#include "engine/font.h"
#include "frontend/menu_fonts.h"
#include "frontend/menus/menu_car_scene.h"
#include "frontend/menus/menu_picture_cut.h"
#include "frontend/texts.h"

namespace zv {
namespace {

constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 200;

struct Carousel {
    CarouselState state;
    std::array<SpriteHandle*, kCarPlateCount> plates{};
    SpriteHandle* banner = nullptr;
};

Carousel g_carousel;

int32_t list_size() { return static_cast<int32_t>(g_carousel.state.cars.size()); }

// Wraps any index into the list, negatives included: with 5 cars, -1 becomes 4; an empty list
// answers 0.
int32_t wrap(int32_t index) {
    const int32_t n = list_size();
    return n > 0 ? ((index % n) + n) % n : 0;
}

void draw_caption(int32_t player) {
    if (player != 1 && player != 2) {
        return;
    }
    const int32_t font = menu_font(kCarouselCaptionFont);
    Font* slot = font_slot(font);
    if (slot == nullptr || slot->loaded == 0) {
        return;
    }
    const int32_t alignment = slot->alignment;
    // The font slot is shared, so its alignment is set to 1 only for this text and put back
    // afterwards.
    slot->alignment = 1;
    text_draw(message_text(player == 1 ? kMsgSelectCarPlayer1 : kMsgSelectCarPlayer2), font, kFrameWidth / 2,
              menu_carousel_caption_y());
    slot->alignment = alignment;
}

}  // namespace

bool menu_carousel_load() {
    // Releases first so sprites from an earlier load are freed before being replaced.
    menu_carousel_release();
    std::vector<uint8_t> pixels;
    if (menu_picture_read(kPicCarPlates, pixels)) {
        for (int32_t car = 0; car < kCarPlateCount; ++car) {
            g_carousel.plates[static_cast<size_t>(car)] =
                menu_sprite_cut(pixels, car_plate_rect(car), kCarPlateWidth / 2, kCarPlateHeight / 2);
        }
    }
    if (menu_picture_read(kPicCarSelect, pixels)) {
        g_carousel.banner = menu_sprite_cut(pixels, {kPicCarSelect, 0, 0, kCarSelectWidth, kCarSelectHeight}, 0, 0);
    }
    return menu_car_scene_load();
}

void menu_carousel_release() {
    for (SpriteHandle*& plate : g_carousel.plates) {
        menu_sprite_free(plate);
    }
    menu_sprite_free(g_carousel.banner);
    menu_car_scene_release();
}

void menu_carousel_enter(const std::vector<int32_t>& cars, int32_t choice) {
    CarouselState& s = g_carousel.state;
    const int32_t angle = s.angle;
    s = CarouselState{};
    s.cars = cars;
    // With an empty list the range collapses to 0.
    s.choice = std::clamp(choice, 0, std::max(list_size() - 1, 0));
    s.plate_choice = s.choice;
    s.angle = angle;  // the turntables keep turning between visits
}

int32_t menu_carousel_key(int32_t direction) {
    CarouselState& s = g_carousel.state;
    if (list_size() == 0 || direction == 0) {
        return s.choice;
    }
    s.direction = direction > 0 ? 1 : -1;
    s.choice = wrap(s.choice + s.direction);
    // A counter of 1 rather than 0 marks the slide as running; the plate stays on the old car
    // until the switch point.
    s.counter = 1;
    return s.choice;
}

void menu_carousel_tick(double weight) {
    CarouselState& s = g_carousel.state;
    if (s.counter == 0.0) {
        return;
    }
    // From 1, six whole ticks reach 163 and switch the plate; fifteen reach 406 and end the slide.
    s.counter += kCarouselStep * weight;
    // A whole tick always lands in the window (160 ... 186); a frame's partial ticks may step
    // over it, and the plate then changes at the first tick past its start.
    if (s.counter >= kCarouselPlateSwitchFirst) {
        s.plate_choice = s.choice;
    }
    if (s.counter > kCarouselSlideEnd) {
        s.counter = 0.0;
        s.plate_choice = s.choice;  // a slide always ends on the chosen car's plate
    }
}

void menu_carousel_turn(double elapsed_ticks) {
    CarouselState& s = g_carousel.state;
    if (!(elapsed_ticks > 0.0)) {
        return;
    }
    // Truncated per frame: at one tick per frame the cars turn 29 tenths, dropping the 0.41.
    s.angle = (s.angle + static_cast<int32_t>(elapsed_ticks * kCarouselTurnPerTick)) % 3600;
}

int32_t menu_carousel_layout(std::array<CarouselCar, 4>& out) {
    const CarouselState& st = g_carousel.state;
    if (list_size() == 0) {
        return 0;
    }
    // Slot p of the final layout holds the car -p places along the list: the next car stands to
    // the left, so a key moves the cars in its own direction and brings its car to the centre.
    const double s = st.counter == 0.0 ? 1.0 : std::sin(st.counter * std::numbers::pi / 800.0);
    const double lag = st.counter == 0.0 ? 0.0 : st.direction * (1.0 - s);
    int32_t n = 0;
    // At rest slots -2 and 2 fall at distance 2 and are skipped, leaving three cars; mid-slide
    // with lag 0.5 the positions are 1.5, -1.5, 0.5 and -0.5, four cars.
    for (int32_t p : {-2, 2, -1, 1, 0}) {
        const double pos = p - lag;
        if (std::fabs(pos) >= 2.0 || n == 4) {
            continue;
        }
        // Scale is 1.61 at the centre, 1.01 at one place out or farther, and 1.31 halfway between.
        const double scale =
            kCarouselSideScale + (kCarouselCentreScale - kCarouselSideScale) * std::max(0.0, 1.0 - std::fabs(pos));
        // At rest the side cars stand at 159 - 81 = 78 and 159 + 81 = 240.
        out[static_cast<size_t>(n++)] = CarouselCar{st.cars[static_cast<size_t>(wrap(st.choice - p))],
                                                    kCarouselCentreX + static_cast<int32_t>(std::lround(kCarouselSpacing * pos)),
                                                    scale};
    }
    // Farthest from the centre first, so nearer cars are drawn over them.
    std::stable_sort(out.begin(), out.begin() + n, [](const CarouselCar& a, const CarouselCar& b) {
        return std::abs(a.x - kCarouselCentreX) > std::abs(b.x - kCarouselCentreX);
    });
    return n;
}

double menu_carousel_plate_scale() {
    const double counter = g_carousel.state.counter;
    if (counter == 0.0) {
        return 1.0;
    }
    // The plate shrinks to nothing at counter 160, just as it switches, then grows back: 0.5 at 80
    // and 240, full size from 320 on.
    return std::min(1.0, std::fabs(1.0 - counter * kCarouselPlateShrink));
}

void menu_carousel_draw(uint8_t* frame, int32_t caption_player) {
    if (frame == nullptr) {
        return;
    }
    const CarouselState& s = g_carousel.state;
    draw_set_destination(frame, kFrameWidth, kFrameWidth, kFrameHeight, 8);
    if (g_carousel.banner != nullptr) {
        // Positions are passed multiplied by 256, as draw_sprite takes them here.
        draw_sprite(g_carousel.banner, kCarouselBannerX * 256, kCarouselBannerY * 256, nullptr);
    }
    std::array<CarouselCar, 4> cars{};
    const int32_t n = menu_carousel_layout(cars);
    for (int32_t i = 0; i < n; ++i) {
        const CarouselCar& c = cars[static_cast<size_t>(i)];
        menu_car_draw(frame, c.car, s.angle, c.x, kCarouselY, c.scale);
    }
    if (list_size() > 0) {
        const int32_t car = s.cars[static_cast<size_t>(wrap(s.plate_choice))];
        const SpriteHandle* plate =
            car >= 0 && car < kCarPlateCount ? g_carousel.plates[static_cast<size_t>(car)] : nullptr;
        const double scale = menu_carousel_plate_scale();
        if (plate != nullptr && scale > 0.0) {
            const SpriteTransform t{static_cast<float>(scale), 0.0f};
            // No transform at full size; at scale 0 the plate is skipped entirely.
            draw_sprite(plate, kCarouselPlateX * 256, kCarouselPlateY * 256, scale == 1.0 ? nullptr : &t);
        }
    }
    draw_caption(caption_player);
}

int32_t menu_carousel_caption_y() {
    const Font* slot = font_slot(menu_font(kCarouselCaptionFont));
    const int32_t height = slot != nullptr && slot->loaded != 0 ? slot->height : 0;
    // Our mini font is taller than the 8 rows below y 192: the caption rises to end on the last row.
    return std::min(kCarouselCaptionY, kFrameHeight - height);
}

const CarouselState& menu_carousel_state() { return g_carousel.state; }

}  // namespace zv
