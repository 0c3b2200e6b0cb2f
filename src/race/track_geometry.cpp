/*
 * Builds the race's track data from the level's placement and mesh word arrays, editing both in
 * place. The kind words are unpacked first, then road pieces are moved onto the centre of their
 * triangle faces, the section chain is walked from the placements, and per-object surface records
 * are filled. The order matters: recentring compares the bare kind against kMaxRecentredKind,
 * which only works once the upper bits are split off. Failures return false with a text for the
 * caller, and track_geometry_release returns the track to empty.
 */
#include "race/track_geometry.h"

#include <cinttypes>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/placements.h"
#include "engine/shapes.h"
#include "race/road_centre.h"

namespace zv {
namespace {

// Writes the text only when the caller passed a place for it, and always returns false so callers
// can end with return fail(...).
bool fail(std::string* problem, const std::string& text) {
    if (problem != nullptr) {
        *problem = text;
    }
    return false;
}

// Formats up to three integers into a 200-character buffer. Longer text is cut off by snprintf,
// and arguments the format does not use are ignored.
std::string format(const char* fmt, long long a, long long b = 0, long long c = 0) {
    char text[200];
    std::snprintf(text, sizeof text, fmt, a, b, c);
    return text;
}

// Calls f(code_word pointer) for every face of a shape, as the renderer walks them.
template <typename F>
void for_each_face(const int32_t* shape, F f) {
    // Stops at the first face whose code gives length 0, even if the face count says there are
    // more; each face is skipped by its own word length.
    const int32_t* face = shape_faces(shape);
    for (int32_t i = 0; i < shape_face_count(shape); ++i) {
        const int32_t length = face_length(face_code(face[0]));
        if (length == 0) {
            break;
        }
        f(face);
        face += length;
    }
}

}  // namespace

bool split_kind_words(int32_t* placements, TrackGeometry& track, std::string* problem) {
    const int32_t count = placement_count(placements);
    if (count < 0 || count > kMaxTrackObjects) {
        return fail(problem, format("%lld placed objects, the track keeps %lld", count, kMaxTrackObjects));
    }
    track.object_count = count;
    // Clears every entry, so values from an earlier, larger level do not stay past count.
    track.piece_values.fill(PieceValues{});
    for (int32_t i = 0; i < count; ++i) {
        int32_t& kind = placements[1 + kPlacementWords * i + 1];
        const uint32_t word = static_cast<uint32_t>(kind);
        // A word of 0x12345678 gives view group 5, camera code 0x34 and sign 0x12, and leaves
        // 0x678 as the kind.
        track.piece_values[static_cast<size_t>(i)] = {static_cast<int32_t>((word >> 12) & 0xF),
                                                      static_cast<int32_t>((word >> 16) & 0xFF),
                                                      static_cast<int32_t>(word >> 24)};
        kind = static_cast<int32_t>(word & 0xFFF);
    }
    return true;
}

bool recentre_road_pieces(int32_t* placements, int32_t* mesh, std::string* problem) {
    // Shapes already moved, by the piece that moved them.
    std::map<int32_t, int32_t> moved;
    const int32_t count = placement_count(placements);
    for (int32_t i = 0; i < count; ++i) {
        int32_t* p = placements + 1 + kPlacementWords * i;
        if (p[1] > kMaxRecentredKind) {
            continue;
        }
        int32_t* shape = mesh + p[0];
        RoadCentre centre;
        for_each_face(shape, [&](const int32_t* face) {
            const int32_t code = face_code(face[0]);
            // Only three-vertex faces feed the centre.
            if (face_vertex_count(code) != 3) {
                return;
            }
            const int32_t* v = shape_vertices(shape);
            centre.add_triangle(face_material(face[0]), v + 3 * face[1], v + 3 * face[2], v + 3 * face[3]);
        });
        const std::array<int32_t, 3> from = {p[2], p[3], p[4]};
        std::array<int32_t, 3> to = from;
        // Pieces with no centre, or whose centre equals their position, are skipped before they
        // are recorded, so such pieces may still share a shape.
        if (!centre.centre(from[0], from[1], from[2], to) || to == from) {
            continue;
        }
        if (const auto it = moved.find(p[0]); it != moved.end()) {
            return fail(problem, format("pieces %lld and %lld share the shape at word %lld, which re-centring moves",
                                        it->second, i, p[0]));
        }
        moved[p[0]] = i;
        int32_t* v = shape + 2;
        for (int32_t k = 0; k < shape_vertex_count(shape); ++k) {
            move_vertex_to_centre(v + 3 * k, from, to);
        }
        p[2] = to[0];
        p[3] = to[1];
        p[4] = to[2];
    }
    return true;
}

bool BuildSectionChain(TrackGeometry& track, const int32_t* placements, std::string* problem) {
    const int32_t count = placement_count(placements);
    std::vector<ChainPiece> pieces;
    // Guards the reservation against a negative count.
    pieces.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int32_t i = 0; i < count; ++i) {
        const Placement p = placement_at(placements, i);
        // x and z are shifted by kLevelOrigin and y is not, so the chain and the starting grid use
        // world positions.
        pieces.push_back({p.kind, p.x + kLevelOrigin, p.y, p.z + kLevelOrigin});
    }
    if (!walk_section_chain(pieces.data(), count, track.chain, problem)) {
        // A chain that failed part way is marked empty so that nothing reads it.
        track.chain.count = 0;
        return false;
    }
    const TrackSection& first = track.chain.sections[0];
    const ChainPiece& start = pieces[static_cast<size_t>(first.piece[0])];
    track.start_position = {start.x, start.y, start.z};
    track.start_heading = first.heading[0];
    return true;
}

void fill_surface_objects(const TrackGeometry& track, const int32_t* placements, const int32_t* mesh,
                          std::vector<SurfaceObject>& objects) {
    const int32_t count = placement_count(placements);
    objects.assign(static_cast<size_t>(count), SurfaceObject{});
    for (int32_t i = 0; i < count; ++i) {
        const Placement p = placement_at(placements, i);
        SurfaceObject& o = objects[static_cast<size_t>(i)];
        o.shape = mesh + p.shape_offset;
        placement_world_position(p, &o.x, &o.y, &o.z);
        // Placements past kMaxTrackObjects have no slot in object_section and get kNoSection.
        o.section = i < kMaxTrackObjects ? track.chain.object_section[static_cast<size_t>(i)] : kNoSection;
        o.kind = p.kind;
    }
}

void track_geometry_release(TrackGeometry& track) {
    surface_grid_free(track.surface);
    track.object_count = 0;
    track.chain.count = 0;
    track.chain.road_pieces = 0;
    track.chain.object_section.fill(kNoSection);
    track.gates.used = 0;
    track.gates.sections = 0;
}

}  // namespace zv
