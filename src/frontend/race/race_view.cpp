/*
 * Draws the race's one or two views each frame and keeps the cars' scene objects in step.
 * `race_view_start` stores its inputs in the file-level `g_view`, which the other calls read; they
 * do nothing until it has run, and `race_view_stop` clears it. Per frame, `race_view_per_car`
 * places the car objects and updates the chase cameras. `race_view_draw` then renders each view
 * with its overlay, then the start iris, the results pages when due, the corners, the leave iris
 * and the split divider, and finally advances the post-finish timer. `race_view_present` copies
 * the game frame to display page 0.
 */
#include "frontend/race/race_view.h"

#include <cmath>
#include <cstring>

#include "display/display.h"
#include "display/scene_capture.h"
#include "engine/band_table.h"
#include "engine/camera.h"
#include "engine/data_layout.h"
#include "engine/draw2d.h"
#include "engine/frame_buffer.h"
#include "engine/objects.h"
#include "engine/render.h"
#include "engine/render_commands.h"
#include "engine/system_graphics.h"
#include "engine/visibility.h"
#include "engine/world.h"
#include "frontend/menu_iris.h"
#include "frontend/race/race_display.h"
#include "frontend/race/race_keys.h"
#include "frontend/race/race_pause.h"
#include "frontend/race/race_results.h"
#include "frontend/race/race_results_pages.h"
#include "platform/hidden_features.h"
#include "race/cameras.h"
#include "race/car_math.h"

namespace zv {
namespace {

constexpr uint8_t kTrack2TopColour = 0x72;
// Background colour per track for the overhead view, indexed by track number.
constexpr std::array<uint8_t, kTrackCount> kOverheadBackground = {189, 41, 121, 103, 114, 190, 229};

struct RaceView {
    bool started = false;
    RaceViewInputs in;
    CmdClear sky{};
    double flip_angle = 0;
};

RaceView g_view;

struct RadiusSpan {
    int32_t track, first, last, radius;
};
// A cell radius for an inclusive section range of a track; a section in no span gives 0.
constexpr std::array<RadiusSpan, 8> kRadiusSpans = {{
    {0, 37, 45, 30}, {0, 125, 139, 35}, {1, -123, -114, 30}, {3, 1, 29, 25},
    {3, 188, 196, 30}, {4, 7, 13, 35}, {5, 28, 69, 30}, {-1, 0, 0, 0},
}};

// Fills the first `rows` rows of the view's frame rectangle (inclusive bounds).
void fill_rows(const ViewRecord& v, int32_t rows, uint8_t colour, int32_t pitch) {
    // `pitch` is the frame's row stride in bytes.
    uint8_t* frame = game_frame();
    for (int32_t y = v.y0; y < v.y0 + rows && y <= v.y1; ++y) {
        if (v.x1 >= v.x0) {
            std::memset(frame + static_cast<size_t>(y) * pitch + v.x0, colour, static_cast<size_t>(v.x1 - v.x0 + 1));
        }
    }
}

ViewCamera overhead_camera(const RaceWorld& world, int32_t car) {
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    ViewCamera v;
    // 150 back along the car's heading, offset 100 in y.
    v.x = c.x - 150 * std::cos(c.heading);
    v.y = c.y + 100;
    v.z = c.z - 150 * std::sin(c.heading);
    // Heading in tenths, 900 minus the car's: a heading of 0 gives 900, and the loops wrap the
    // value into 0..3599.
    double h = 900 - c.heading * kTenthsPerRadian;
    while (h < 0) {
        h += 3600;
    }
    while (h > 3599) {
        h -= 3600;
    }
    v.heading = h;
    v.pitch = 150;
    const ChaseCamera& cam = world.cameras.chase[static_cast<size_t>(car)];
    v.focal_x = cam.focalX;
    v.focal_y = cam.focalY;
    v.near = static_cast<int32_t>(cam.near);
    v.car = car;
    return v;
}

// One view: camera, scene by the race-view protocol, then the overlay.
void draw_one_view(RaceWorld& world, int32_t view, bool split, double dt) {
    CameraContext* cam = engine_camera();
    if (cam == nullptr) {
        return;
    }
    const int32_t W = display_frame_width(), H = display_frame_height();
    const ViewRect& r = race_view_rect(view);
    const HiddenFeatures& hidden = hidden_features();
    ViewCamera v = SelectViewCamera(world, view);
    // The overhead camera replaces the chosen one, except when spectating, but keeps its view
    // group; view 1 always follows car 1.
    if (hidden.overhead_view != 0 && !spectating(world)) {
        const int32_t group = v.view_group;
        v = overhead_camera(world, view == 0 ? world.cameras.viewCar : 1);
        v.view_group = group;
    }
    // Only view 0 sets the cell radius, from the viewed car's section; -1 leaves the camera's
    // radius as it was.
    if (view == 0) {
        const int32_t radius = track_cell_radius(world.setup.track,
                                                 world.cars.state[static_cast<size_t>(world.cameras.viewCar)].section);
        if (radius >= 0) {
            cam->cell_radius = radius;
        }
    }
    cam->look_at = 0;
    cam->select = cam->transform = cam->faces = cam->sort = cam->perspective = 1;
    cam->x = v.x;
    cam->y = v.y;
    cam->z = v.z;
    cam->pitch = v.pitch;
    cam->heading = v.heading;
    cam->roll = 0;
    cam->focal_x = v.focal_x;
    cam->focal_y = v.focal_y;
    cam->near = v.near;
    // Split screen puts view 0's centre in the right half and view 1's in the left: with W = 640,
    // at 480 and 160.
    cam->centre_x = !split ? W / 2 : view == 0 ? 3 * (W / 4) : W / 4;
    cam->centre_y = H / 2;
    // The mirror swings with the sine of the flip angle, which `draw_views` moves by 0.1 each
    // frame.
    cam->mirror = hidden.flipping_view != 0 ? std::sin(g_view.flip_angle) : 1.0;
    render_target_size(static_cast<uint32_t>(W), static_cast<uint32_t>(H));
    set_view_group(v.view_group);
    ViewRecord rec;
    rec.target = game_frame();
    rec.target2 = game_frame();
    rec.colour_level = g_view.in.colour_table;
    // The view rectangle clamped to the frame.
    rec.x0 = std::max(0, r.left);
    rec.y0 = std::max(0, r.top);
    rec.x1 = std::min(W - 1, r.right);
    rec.y1 = std::min(H - 1, r.bottom);
    // The background and the top-row fills go down before the scene; the sky clear, normally
    // the draw list's first command, would paint over them, so it is laid here instead.
    const int32_t track = world.setup.track;
    const bool prefilled = hidden.overhead_view != 0 || track == 2;
    if (hidden.overhead_view != 0) {
        fill_rows(rec, H, kOverheadBackground[static_cast<size_t>(track)], W);
    } else if (track == 2 && rec.colour_level != nullptr) {
        // Track 2 fills with the colour table's entry for the sky colour's low byte, column 0.
        fill_rows(rec, H, rec.colour_level[static_cast<size_t>(g_view.sky.colour & 255) * 256], W);
    }
    if (track == 2) {
        // Integer steps: 480 lines give 2 * 25 = 50 rows, and under 200 lines give none.
        fill_rows(rec, H / 200 * 25, kTrack2TopColour, W);
    }
    ObjectHandle* light = g_view.in.start_light;
    const bool blink = light != nullptr && start_light_shown(world.race.startCountdown);
    if (blink) {
        // The light is placed only for this render and hidden again after it.
        KX_PLACEOBJECT(light);
    }
    render_view(&rec);
    if (!prefilled) {
        // Prepended after `render_view` and only when nothing was filled, so the sky clear never
        // covers the fills.
        render_prepend_command(&rec, &g_view.sky.head);
    }
    if (gpu_scene_active()) {
        fill_rows(rec, H, 0, W);
        draw_view(&rec, true);
    } else {
        draw_view(&rec, false);
    }
    mark_scene_rect(game_frame(), W, rec.x0, rec.y0, rec.x1, rec.y1);
    if (blink) {
        KX_HIDEOBJECT(light);
    }
    const int32_t car = view == 0 ? world.cameras.viewCar : 1;
    // The overlay stops once this view's player (car 0 or 1) has finished and the post-finish
    // timer is past `kPostFinishUnits`.
    const bool done = world.cars.state[static_cast<size_t>(view == 0 ? 0 : 1)].finished != 0 &&
                      world.cameras.postFinishTimer > kPostFinishUnits;
    if (!done) {
        // A pause counts only in local play.
        const bool paused = world.flags.paused != 0 && world.flags.play_mode == kPlayLocal;
        race_display_draw_overlay(world, view, car, dt, paused);
    }
}

void draw_corners(int32_t W, int32_t H) {
    draw_set_destination(game_frame(), W, W, H, 8);
    draw_set_clip(0, 0, W, H);
    const uint8_t* saved = blend_table();
    if (transparent_table() != nullptr) {
        set_blend_table(transparent_table());
    }
    const std::array<std::array<int32_t, 2>, 4> at = {{{0, 0}, {W - kCornerSize, 0}, {0, H - kCornerSize},
                                                       {W - kCornerSize, H - kCornerSize}}};
    // Corners in the sprite order top left, top right, bottom left, bottom right, with positions
    // scaled by 256.
    for (int32_t i = 0; i < 4; ++i) {
        draw_sprite(system_sprite(kSysCornerTopLeft + i), at[static_cast<size_t>(i)][0] * 256,
                    at[static_cast<size_t>(i)][1] * 256, nullptr);
    }
    set_blend_table(saved);
}

void draw_views(RaceWorld& world, double dt) {
    const int32_t W = display_frame_width(), H = display_frame_height();
    RaceKeysState& keys = race_keys_state();
    if (world.flags.paused != 0 && world.flags.play_mode == kPlayLocal) {
        // A local pause clears the frame before the views are drawn over it.
        std::memset(game_frame(), 0, static_cast<size_t>(kFrameBufferBytes - kFrameBufferOffset));
    }
    if (hidden_features().flipping_view != 0) {
        g_view.flip_angle = std::fmod(g_view.flip_angle + 0.1, kTwoPi);
    }
    race_display_follow_split(world);
    const bool split = race_display_split(world);
    draw_one_view(world, 0, split, dt);
    if (split) {
        draw_one_view(world, 1, true, dt);
    }
    const double t = world.race.startCountdown;
    // The start iris runs while the countdown is in [0, 100).
    if (t >= 0 && t < 100) {
        draw_iris(game_frame(), W, W, H, t, shade_table());
    }
    if (race_results_due(world, keys)) {
        // The frame step comes before the draw, so a page's first draw already shows its moved-on
        // stage.
        race_results_frame(world, keys, dt);
        race_results_draw(world, keys);
    }
    // Corners only over a single view at full size.
    if (race_display_view_shrink() == 0 && !split) {
        draw_corners(W, H);
    }
    if (keys.leave_running) {
        keys.leave_countdown -= dt;
        // Below 1, the race is marked over with 2; the iris closes with the countdown, never below
        // 0.
        if (keys.leave_countdown < 1) {
            world.flags.race_over = 2;
        }
        draw_iris(game_frame(), W, W, H, std::max(0.0, keys.leave_countdown), shade_table());
    }
    if (split) {
        uint8_t* frame = game_frame();
        for (int32_t y = 0; y < H; ++y) {
            // Two black columns, W/2 - 1 and W/2, divide the halves.
            frame[static_cast<size_t>(y) * W + W / 2 - 1] = 0;
            frame[static_cast<size_t>(y) * W + W / 2] = 0;
        }
    }
    double& timer = world.cameras.postFinishTimer;
    // The end page's podium drive keeps the post-finish cameras moving.
    if ((timer >= 0 && timer < kPostFinishUnits) || keys.results_stage == kEndShown) {
        timer += dt;
    }
    race_display_advance_finish(world, dt);
}

}  // namespace

bool start_light_shown(double countdown) {
    // Lit in [60, 130) when floor(countdown / 8) is even: off at 60 (7), on from 64 (8), off from
    // 72, and on again from 128 until 130.
    return countdown >= 60 && countdown < 130 && static_cast<int64_t>(countdown * 0.125) % 2 == 0;
}

int32_t track_cell_radius(int32_t track, int32_t section) {
    // -1 for tracks 2 and 6 leaves the camera radius untouched.
    if (track == 2 || track == 6) {
        return -1;
    }
    for (const RadiusSpan& s : kRadiusSpans) {
        if (s.track == track && section >= s.first && section <= s.last) {
            return s.radius;
        }
    }
    return 0;
}

void race_view_start(const RaceViewInputs& inputs) {
    // Everything is reset before the inputs are taken.
    g_view = RaceView{};
    g_view.in = inputs;
    g_view.started = true;
    g_view.sky.head.type = 0;
    g_view.sky.colour = inputs.sky_colour;
    g_view.sky.level = 0;
    if (inputs.start_light != nullptr) {
        KX_HIDEOBJECT(inputs.start_light);  // out of sight but for its blinking
    }
}

void race_view_stop() { g_view = RaceView{}; }

void race_view_per_car(RaceWorld& world, double dt) {
    if (!g_view.started) {
        return;
    }
    const bool invisible = hidden_features().invisible_cars != 0;
    for (int32_t c = 0; c < world.cars.count; ++c) {
        CarState& car = world.cars.state[static_cast<size_t>(c)];
        // A car that is lost but not destroyed or sunk keeps its speed, but its objects are hidden
        // and not placed.
        const bool lost = car.destroyed != 0 || car.sunk != 0 || car.lost != 0;
        if (g_view.in.car_objects != nullptr) {
            show_car_objects(g_view.in.car_objects[c], !lost);
        }
        if (car.destroyed == 0 && car.sunk == 0) {
            if (g_view.in.car_objects != nullptr && !lost) {
                PlaceCarObjects(world, c, g_view.in.car_objects[c], invisible);
            }
        } else {
            car.speedKmh = 0;
        }
        // Every car's chase camera is updated, drawn or not.
        UpdateChaseCamera(world, c);
    }
    for (int32_t p = 0; p < world.race.views && p < 2; ++p) {
        race_display_prepare(world, p, dt);
    }
}

void race_view_draw(RaceWorld& world, double dt) {
    if (!g_view.started || !race_display_ready()) {
        return;
    }
    draw_views(world, dt);
}

void race_view_draw_paused(RaceWorld& world) {
    if (!g_view.started || !race_display_ready()) {
        return;
    }
    // With dt 0, the countdowns and post-finish timer hold still, though the flip angle still
    // moves.
    draw_views(world, 0);
    const RaceKeysState& keys = race_keys_state();
    if (keys.pause_question == kNoQuestion) {
        race_pause_draw_menu(world, keys);
    } else {
        race_pause_draw_question(world, keys);
    }
    race_view_present();
}

void race_view_present() {
    const int32_t W = display_frame_width(), H = display_frame_height();
    if (W <= 0 || H <= 0) {
        return;
    }
    DisplaySurface* page = display_page(0);
    display_blit(game_frame(), W, 0, 0, W, H, page, 0, 0);
    display_show_page(page);
}

bool race_view_leaving() {
    const RaceKeysState& keys = race_keys_state();
    // Leaving while either the leave countdown runs or the restart countdown is at 0 or above.
    return keys.leave_running || keys.restart_countdown >= 0;
}

}  // namespace zv
