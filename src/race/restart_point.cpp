/*
 * Finds where a lost car is put back: restart_place picks the section two ahead on the car's
 * route, takes that section's piece and heading, then centres the point on the piece's road faces
 * through the placement and mesh tables. When there is no piece or either table is null, it
 * returns only the section, piece and heading, with the position left at 0.
 */
#include "race/restart_point.h"

#include <cstdlib>

#include "engine/placements.h"
#include "engine/shapes.h"
#include "race/car_math.h"
#include "race/section_chain.h"

namespace zv {
namespace {

constexpr int32_t kRoadMaterials = 40;

}  // namespace

RestartPlace restart_place(const SectionChain& chain, const int32_t* placements, const int32_t* mesh, int32_t section) {
    RestartPlace place;
    const int32_t n = chain.count;
    // An empty chain gives the default place, with piece -1.
    if (n <= 0) {
        return place;
    }
    const int32_t at = std::abs(section);
    int32_t target = 0;
    int32_t slot = 0;
    // Near the end of the lap the target wraps to section 0 on route 0: with 50 sections, section
    // 48 restarts at 0.
    if (at + 2 < n) {
        target = at + 2;
        if (section < 0) {
            slot = 1;
            // Sections whose route-1 slot holds kSlotRouteShorter have a piece only on route 0, so
            // they are skipped; running off the end falls back to section 0.
            while (target < n && chain.sections[static_cast<size_t>(target)].piece[1] == kSlotRouteShorter) {
                ++target;
            }
            if (target >= n) {
                target = 0;
                slot = 0;
            } else if (chain.sections[static_cast<size_t>(target)].piece[1] < 0) {
                slot = 0;
            }
        }
    }
    const TrackSection& s = chain.sections[static_cast<size_t>(target)];
    place.piece = s.piece[static_cast<size_t>(slot)];
    // Stored headings sit a quarter turn from the car's heading; wrap_angle brings the difference
    // back into range.
    place.heading = wrap_angle(s.heading[static_cast<size_t>(slot)] - kHalfPi);
    place.section = slot == 1 ? -target : target;
    if (place.piece < 0 || placements == nullptr || mesh == nullptr) {
        return place;
    }
    const Placement p = placement_at(placements, place.piece);
    const int32_t* shape = mesh + p.shape_offset;
    const int32_t* v = shape_vertices(shape);
    // Road faces (material below 40) are averaged first; a piece with none falls back to all its
    // faces, and an empty shape falls back to the placement origin.
    for (const bool road_only : {true, false}) {
        int64_t sx = 0, sy = 0, sz = 0, count = 0;
        for_each_triangle(shape, [&](const int32_t* face) {
            if (!road_only || face_material(face[0]) < kRoadMaterials) {
                for (int32_t k = 1; k <= 3; ++k) {
                    const int32_t* vertex = v + 3 * face[k];
                    sx += vertex[0];
                    sy += vertex[1];
                    sz += vertex[2];
                }
                // Each triangle adds three vertices, so the mean divides by the vertex count,
                // truncating toward zero.
                count += 3;
            }
            return false;
        });
        if (count > 0) {
            place.x = static_cast<int32_t>(sx / count) + p.x + kLevelOrigin;
            // Shape heights point downward, so the mean height is subtracted from the placement's
            // height.
            place.y = p.y - static_cast<int32_t>(sy / count);
            place.z = static_cast<int32_t>(sz / count) + p.z + kLevelOrigin;
            return place;
        }
    }
    place.x = p.x + kLevelOrigin;
    place.y = p.y;
    place.z = p.z + kLevelOrigin;
    return place;
}

}  // namespace zv
