/*
 * Cuts one tile per track from the track sheet and runs the zoom of the track choice picture.
 * enter resets the state to rest, cursor starts a zoom or marks a change, tick advances the
 * counter, and scale is derived from the counter. draw shows the `shown` tile at that scale. Until
 * load succeeds every tile is null and draw shows nothing.
 */
#include "frontend/menus/menu_track_choice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/data_layout.h"
#include "engine/draw2d.h"
#include "frontend/menus/menu_picture_cut.h"

namespace zv {
namespace {

constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 200;

struct TrackChoice {
    TrackChoiceState state;
    // The tile for each track is picked through kTrackTileOfTrack.
    std::array<SpriteHandle*, kTrackTileCount> tiles{};  // by track-choice order
};

TrackChoice g_track;

// A cursor out of range picks the nearest end.
int32_t checked_track(int32_t track) { return std::clamp(track, 0, kTrackTileCount - 1); }

}  // namespace

bool menu_track_choice_load() {
    menu_track_choice_release();
    std::vector<uint8_t> pixels;
    if (!menu_picture_read(kPicTrackTiles, pixels)) {
        return false;
    }
    for (int32_t track = 0; track < kTrackTileCount; ++track) {
        g_track.tiles[static_cast<size_t>(track)] =
            menu_sprite_cut(pixels, track_tile_rect(kTrackTileOfTrack[static_cast<size_t>(track)]),
                            kTrackTileWidth / 2, kTrackTileHeight / 2);
    }
    return true;
}

void menu_track_choice_release() {
    for (SpriteHandle*& tile : g_track.tiles) {
        menu_sprite_free(tile);
    }
}

void menu_track_choice_enter(int32_t cursor) {
    TrackChoiceState& s = g_track.state;
    s = TrackChoiceState{};
    s.highlighted = checked_track(cursor);
    s.shown = s.highlighted;
}

void menu_track_choice_cursor(int32_t cursor) {
    TrackChoiceState& s = g_track.state;
    s.highlighted = checked_track(cursor);
    s.change_marked = true;
    // While the counter is at most 200, including 0 at rest, the zoom starts over from 1, so a
    // move made while shrinking restarts the shrink from nearly full size. Past 200 the counter
    // keeps running, and change_marked alone swaps the picture.
    if (s.counter <= kTrackZoomSwitchFirst) {
        s.counter = 1;
    }
}

void menu_track_choice_tick(double weight) {
    TrackChoiceState& s = g_track.state;
    // Zero is rest: ticks do nothing until a cursor move sets 1.
    if (s.counter == 0.0) {
        return;
    }
    // With full ticks from 1 the counter runs 28, 55, ..., 190, 217. The swap happens at 217; the
    // counter passes 399 at 406, and the picture is at rest again.
    s.counter += kTrackZoomStep * weight;
    // The picture changes at the first tick at or past 200 (partial ticks may step over the
    // window 200 ... 226); a move made after it swaps the picture at the next tick and lets it
    // finish growing.
    if (s.change_marked && s.counter >= kTrackZoomSwitchFirst) {
        s.shown = s.highlighted;
        s.change_marked = false;
    }
    if (s.counter > kTrackZoomEnd) {
        s.counter = 0.0;
        s.shown = s.highlighted;
        s.change_marked = false;
    }
}

double menu_track_choice_scale() {
    // Example: counter 1 gives 0.995, 200 gives 0, and 400 gives 1. fabs turns the second half
    // into growth.
    return std::fabs(1.0 - g_track.state.counter * kTrackZoomShrink);
}

void menu_track_choice_draw(uint8_t* frame) {
    if (frame == nullptr) {
        return;
    }
    const SpriteHandle* tile = g_track.tiles[static_cast<size_t>(checked_track(g_track.state.shown))];
    const double scale = menu_track_choice_scale();
    // At scale 0, reached at exactly 200, nothing is drawn.
    if (tile == nullptr || !(scale > 0.0)) {
        return;
    }
    draw_set_destination(frame, kFrameWidth, kFrameWidth, kFrameHeight, 8);
    const SpriteTransform t{static_cast<float>(scale), 0.0f};
    // At scale exactly 1 the tile is drawn without a transform.
    draw_sprite(tile, kTrackPictureX * 256, kTrackPictureY * 256, scale == 1.0 ? nullptr : &t);
}

const TrackChoiceState& menu_track_choice_state() { return g_track.state; }

}  // namespace zv
