#pragma once

#include <cstdint>

#include "engine/render_commands.h"
#include "engine/render_surface.h"

namespace zv {

// A one-pixel line between the two points of a type-13 command (weather streaks), clipped to the
// surface.
void draw_pair_line(const RenderSurface& s, const CmdPair& cmd, uint8_t colour);

}  // namespace zv
