#pragma once

#include <cstdint>

#include "engine/render_commands.h"
#include "engine/render_surface.h"

namespace zv {

// The textured fills of draw_view. A null table copies the texels; otherwise each pixel becomes
// table[texel * 256 + pixel]. Texels are read from the 256 x 256 page with u and v wrapped.
void fill_affine_triangle(const RenderSurface& s, const CmdAffine& cmd, const uint8_t* table);
void fill_perspective_triangle(const RenderSurface& s, const CmdPerspective& cmd, const uint8_t* table);
void draw_billboard(const RenderSurface& s, const CmdBillboard& cmd);

}  // namespace zv
