#include "engine/render_line.h"

#include <algorithm>
#include <cstdlib>

namespace zv {

void draw_pair_line(const RenderSurface& s, const CmdPair& cmd, uint8_t colour) {
    const int64_t xa = cmd.xa >> 8, ya = cmd.ya >> 8, xb = cmd.xb >> 8, yb = cmd.yb >> 8;
    const int64_t steps = std::min<int64_t>(std::max(std::llabs(xb - xa), std::llabs(yb - ya)), 4096);
    for (int64_t i = 0; i <= steps; ++i) {
        const int64_t x = steps == 0 ? xa : xa + (xb - xa) * i / steps;
        const int64_t y = steps == 0 ? ya : ya + (yb - ya) * i / steps;
        if (x >= s.left && x < s.right && y >= s.top && y < s.bottom) {
            s.pixels[y * s.pitch + x] = colour;
        }
    }
}

}  // namespace zv
