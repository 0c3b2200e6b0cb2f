#pragma once

#include <cstdint>

#include "engine/render_commands.h"

namespace zv {

// The software 3D renderer: render_view turns the camera's view of the world into a depth-sorted
// draw list, draw_view rasterises a draw list into the view's 8-bit target.

struct ViewRecord {
    DrawCommand** draw_list = nullptr;  // null-terminated; render_view points it at the engine's
    uint8_t* target = nullptr;          // pitch and height from render_target_size
    uint8_t* target2 = nullptr;         // not read
    const uint8_t* colour_level = nullptr;  // byte [colour * 256 + level], 256 rows
    int32_t x0 = 0;                     // view rectangle, inclusive pixels
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
};

// Runs look-at, selection, transform (with the scene capture), faces and sorting as the camera
// context's flags say; answers the draw list (null before engine_init).
DrawCommand** render_view(ViewRecord* view);
// Draws the view's list in order, clipped to the view and the render target. With skip3d only
// clear commands are drawn.
void draw_view(const ViewRecord* view, bool skip3d);
// Puts a command of the caller's (a view's clear) first in the view's list; when the list is full
// its last command makes room. The command must outlive the drawing.
void render_prepend_command(ViewRecord* view, DrawCommand* command);

// Tables the face routines hand to their commands (64 KB each; null: faces that need the table
// are left out). The shade table starts as the identity shade table.
void set_shade_table(const uint8_t* table);
const uint8_t* shade_table();
void set_transparent_table(const uint8_t* table);
const uint8_t* transparent_table();
void set_translucent_table(const uint8_t* table);
const uint8_t* translucent_table();
// byte [s * 256 + d] = s, except colour 0 which lets d through.
void build_transparent_table(uint8_t* table);

// Faces left out of the last view because the command room was full.
int32_t render_dropped_faces();

}  // namespace zv
