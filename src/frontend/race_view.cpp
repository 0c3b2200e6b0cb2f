/*
 * Draws a single race view filling the frame and handles the race's keys. race_view_start keeps
 * the inputs in g_view, places a camera behind the level's first start piece facing its first
 * direction marker, and sets the level palette. race_view_draw moves that camera behind car 0
 * along the same fixed direction. It renders the scene with the sky fill ahead of it and shows
 * page 0. race_keys_step ends the race on Escape and saves a screenshot on F12.
 */
#include "frontend/race_view.h"

#include <cmath>
#include <numbers>

#include "display/display.h"
#include "display/scene_capture.h"
#include "engine/camera.h"
#include "engine/frame_buffer.h"
#include "engine/placements.h"
#include "engine/render.h"
#include "engine/render_commands.h"
#include "engine/visibility.h"
#include "engine/world.h"
#include "loading/screenshot.h"
#include "platform/input.h"
#include "platform/key_codes.h"
#include "platform/log.h"

namespace zv {
namespace {

// Placements match on the low 12 bits of their kind; higher bits are ignored.
constexpr int32_t kKindMask = 0xFFF;
constexpr int32_t kStartKind = 0;
constexpr int32_t kMarkerKind = 1;
constexpr double kCameraBack = 420.0;
constexpr double kCameraHeight = 160.0;
constexpr double kCarCameraBack = 260.0;
constexpr double kCarCameraHeight = 110.0;
constexpr double kCameraPitch = 60.0;  // tenths of a degree, looking slightly down

struct RaceView {
    bool started = false;
    RaceViewInputs in;
    double x = 0.0, y = 0.0, z = 0.0, heading = 0.0;
    double dx = 0.0, dz = 1.0;  // along the start, towards the direction marker
    // Prepended to each view's commands, so the sky is filled before the scene.
    CmdClear sky{};
};

RaceView g_view;

// Returns the index of the first placement of that kind, or -1 if there is none.
int32_t first_of_kind(const int32_t* placements, int32_t kind) {
    const int32_t count = placement_count(placements);
    for (int32_t i = 0; i < count; ++i) {
        if ((placement_at(placements, i).kind & kKindMask) == kind) {
            return i;
        }
    }
    return -1;
}

// Behind the start piece, looking towards the direction marker.
void place_camera() {
    const int32_t start = first_of_kind(g_view.in.placements, kStartKind);
    const int32_t marker = first_of_kind(g_view.in.placements, kMarkerKind);
    // Without a start piece the pose stays as race_view_start reset it: at the origin, heading 0,
    // facing +z.
    if (start < 0) {
        return;
    }
    const Placement p = placement_at(g_view.in.placements, start);
    double dx = 0.0;
    double dz = 1.0;
    if (marker >= 0) {
        const Placement q = placement_at(g_view.in.placements, marker);
        const double len = std::hypot(q.x - p.x, q.z - p.z);
        // A marker at the start's own x and z leaves the default direction (0, 1).
        if (len > 0.0) {
            dx = (q.x - p.x) / len;
            dz = (q.z - p.z) / len;
        }
    }
    g_view.dx = dx;
    g_view.dz = dz;
    g_view.x = p.x + kLevelOrigin - dx * kCameraBack;
    g_view.z = p.z + kLevelOrigin - dz * kCameraBack;
    g_view.y = p.y + kCameraHeight;
    // Heading is in tenths of a degree, from 0 to 3600. Direction (1, 0) gives 900, and (-1, 0)
    // gives -900 + 3600 = 2700.
    g_view.heading = std::atan2(dx, dz) * 1800.0 / std::numbers::pi;
    if (g_view.heading < 0.0) {
        g_view.heading += 3600.0;
    }
}

void present(int32_t width, int32_t height) {
    DisplaySurface* page = display_page(0);
    display_blit(game_frame(), width, 0, 0, width, height, page, 0, 0);
    display_show_page(page);
}

}  // namespace

void race_view_start(const RaceViewInputs& inputs) {
    g_view = RaceView{};
    g_view.in = inputs;
    // Without placements nothing is drawn and the palette is not set.
    g_view.started = inputs.placements != nullptr;
    g_view.sky.head.type = 0;
    g_view.sky.colour = inputs.sky_colour;
    g_view.sky.level = 0;
    if (g_view.started) {
        place_camera();
        if (inputs.palette != nullptr) {
            display_set_palette(inputs.palette);
        }
    }
}

void race_view_stop() { g_view = RaceView{}; }

void race_view_draw(const RaceWorld& world) {
    if (!g_view.started || engine_camera() == nullptr) {
        return;
    }
    // The camera follows car 0's position but keeps the start's direction and heading, so it does
    // not turn with the car.
    if (world.cars.count > 0) {
        // Behind the player's car, looking down the start.
        const CarState& car = world.cars.state[0];
        g_view.x = car.x - g_view.dx * kCarCameraBack;
        g_view.z = car.z - g_view.dz * kCarCameraBack;
        g_view.y = car.y + kCarCameraHeight;
    }
    const int32_t width = display_frame_width();
    const int32_t height = display_frame_height();
    if (width <= 0 || height <= 0) {
        return;
    }
    CameraContext& cam = *engine_camera();
    cam.look_at = 0;
    cam.select = 1;
    cam.transform = 1;
    cam.faces = 1;
    cam.sort = 1;
    cam.perspective = 1;
    cam.mirror = 1.0;
    cam.pitch = kCameraPitch;
    cam.heading = g_view.heading;
    cam.roll = 0.0;
    cam.x = g_view.x;
    cam.y = g_view.y;
    cam.z = g_view.z;
    // Focal lengths scale from a 320x200 base: at 640x480, focal_x is 506 and focal_y is 207 x 480
    // / 200 = 496 after integer division.
    cam.focal_x = 253 * width / 320;
    cam.focal_y = 207 * height / 200;
    cam.near = 44;
    cam.centre_x = width / 2;
    cam.centre_y = height / 2;
    cam.cell_radius = 0;
    render_target_size(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    set_view_group(0);
    ViewRecord view;
    view.target = game_frame();
    view.target2 = game_frame();
    view.colour_level = g_view.in.colour_table;
    view.x0 = 0;
    view.y0 = 0;
    view.x1 = width - 1;
    view.y1 = height - 1;
    render_view(&view);
    // The sky command goes in front of what render_view queued.
    render_prepend_command(&view, &g_view.sky.head);
    if (gpu_scene_active()) {
        draw_view(&view, true);
    } else {
        draw_view(&view, false);
    }
    mark_scene_rect(game_frame(), width, 0, 0, width - 1, height - 1);
    present(width, height);
}

void race_keys_step(RaceWorld& world) {
    // Clearing the pressed state makes each press act once.
    if (key_pressed(kKeyEscape) != 0) {
        clear_key_pressed(kKeyEscape);
        world.flags.race_over = 1;
    }
    if (key_pressed(kKeyF12) != 0) {
        clear_key_pressed(kKeyF12);
        uint8_t palette[768];
        display_get_palette(palette);
        const std::string name =
            screenshot_save(game_frame(), display_frame_width(), display_frame_height(), palette);
        // An empty name means the screenshot was not written.
        if (name.empty()) {
            log_line("Could not write a screenshot\n");
        }
    }
}

}  // namespace zv
