#pragma once

// Where a road piece is re-centred: on the mean of its road faces. Header-only so that the
// data-set builder places its pieces by the same rule the race applies.
#include <array>
#include <cstdint>

namespace zv {

// Feed it every triangle of a piece's shape (vertices relative to the piece, heights downward);
// it answers the piece's new position.
class RoadCentre {
public:
    void add_triangle(int32_t material, const int32_t* a, const int32_t* b, const int32_t* c) {
        // Pass 0: road surfaces (codes ending in 0-4 or 6 below 40), pass 1: anything below 40,
        // pass 2: every face.
        const bool road = material < 40 && (material % 10 <= 4 || material % 10 == 6);
        for (int pass = 0; pass < 3; ++pass) {
            if ((pass == 0 && !road) || (pass == 1 && material >= 40)) {
                continue;
            }
            for (const int32_t* v : {a, b, c}) {
                for (size_t k = 0; k < 3; ++k) {
                    sum_[static_cast<size_t>(pass)][k] += v[k];
                }
            }
            ++faces_[static_cast<size_t>(pass)];
        }
    }

    // The new position (x, y upward, z) of a piece at (px, py, pz): the truncated mean of the
    // chosen faces' vertices in world position, the height negated back to upward. False when the
    // shape has no triangle.
    bool centre(int32_t px, int32_t py, int32_t pz, std::array<int32_t, 3>& out) const {
        for (size_t pass = 0; pass < 3; ++pass) {
            const int64_t n = faces_[pass];
            if (n == 0) {
                continue;
            }
            const std::array<int64_t, 3>& s = sum_[pass];
            out = {static_cast<int32_t>((s[0] + 3 * n * px) / (3 * n)),
                   static_cast<int32_t>(-((s[1] - 3 * n * py) / (3 * n))),
                   static_cast<int32_t>((s[2] + 3 * n * pz) / (3 * n))};
            return true;
        }
        return false;
    }

private:
    std::array<std::array<int64_t, 3>, 3> sum_{};
    std::array<int64_t, 3> faces_{};
};

// A vertex of a piece moved from position `from` to `to` keeps its place in the world.
inline void move_vertex_to_centre(int32_t* v, const std::array<int32_t, 3>& from, const std::array<int32_t, 3>& to) {
    v[0] += from[0] - to[0];
    v[1] += to[1] - from[1];
    v[2] += from[2] - to[2];
}

}  // namespace zv
