/*
 * Declares the untextured fills: a clip-wide clear, a solid triangle, a shadow triangle darkened
 * through a shade table, and a shaded dot.
 */
#pragma once

#include <cstdint>

#include "engine/render_commands.h"
#include "engine/render_surface.h"

namespace zv {

// The untextured fills of draw_view.
void fill_view_colour(const RenderSurface& s, uint8_t colour);
void fill_flat_triangle(const RenderSurface& s, const CmdFlat& cmd, uint8_t colour);
void fill_shadow_triangle(const RenderSurface& s, const CmdShadow& cmd);
void draw_dot(const RenderSurface& s, const CmdDot& cmd);

}  // namespace zv
