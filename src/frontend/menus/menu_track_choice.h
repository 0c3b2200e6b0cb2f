#pragma once

#include <cstdint>

namespace zv {

// The track choice screen's picture: the highlighted track's tile of the track sheet, drawn
// centred at (251, 136). A cursor move shrinks the picture to nothing, swaps it for the new
// track's and grows it back: the zoom counter runs from 1 by 27 per tick (weighted like every menu
// timer), the picture changes once it reaches 200, and past 399 it is at rest (0) again.

inline constexpr double kTrackZoomStep = 27.0;
inline constexpr int32_t kTrackZoomSwitchFirst = 200;
inline constexpr int32_t kTrackZoomEnd = 399;
inline constexpr double kTrackZoomShrink = 0.005;
inline constexpr int32_t kTrackPictureX = 251;  // centre
inline constexpr int32_t kTrackPictureY = 136;

struct TrackChoiceState {
    int32_t highlighted = 0;  // cursor, in track-choice order (0 MOOSEJAW FALLS ... 6 TOKYO BULLET)
    int32_t shown = 0;        // the track whose picture is on show
    double counter = 0.0;     // zoom counter, 0 at rest
    bool change_marked = false;
};

// Cuts the seven tiles; false (logged) when the track sheet is missing.
bool menu_track_choice_load();
void menu_track_choice_release();

// The screen opens with the cursor's track at rest.
void menu_track_choice_enter(int32_t cursor);
// The cursor moved to `cursor`: the zoom starts, or, once the picture is past its smallest, the
// new track's picture is only marked to come in.
void menu_track_choice_cursor(int32_t cursor);
// One tick of the zoom, of the given weight (the last tick of a frame may be partial).
void menu_track_choice_tick(double weight);
void menu_track_choice_draw(uint8_t* frame);

const TrackChoiceState& menu_track_choice_state();
// Scale of the picture this frame.
double menu_track_choice_scale();

}  // namespace zv
