/*
 * Animates textures by moving texture coordinates in place. Each textured triangle of a strip
 * shape is one frame (a tile corner u, v and a page), and for each distinct frame the matching
 * faces of the world's objects are collected as raw pointers into their shapes. Those shapes must
 * therefore outlive the animations, and ClearTextureAnimations drops them.
 * AdvanceTextureAnimations shifts every collected face by the difference between two frames of its
 * cycle, and texture_animation_tick calls it once per track interval. All state sits in the one
 * global g_anim.
 */
#include "loading/texture_animation.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/shapes.h"
#include "engine/world.h"
#include "game_facts.h"

namespace zv {
namespace {

// Clearing the low 14 bits snaps a coordinate to its tile's corner, so 0x5123 becomes 0x4000;
// kTileSpan is the 16 384 sub-steps of one tile.
constexpr int32_t kTileMask = ~0x3FFF;  // a tile is 64 texels of 256 sub-steps
constexpr int32_t kTileSpan = 16384;
constexpr int32_t kPageMask = ~0xFFFF;
constexpr int32_t kWordU = 4;
constexpr int32_t kWordV = 5;
constexpr int32_t kWordPage = 10;
// Ticks per step, indexed by track.
constexpr std::array<float, kTrackCount> kIntervals = {6, 20, 2, 4, 12, 9, 12};

struct Frame {
    int32_t u = 0;
    int32_t v = 0;
    int32_t page = 0;
    std::vector<int32_t*> faces;
};

struct TextureAnimation {
    // With step 1 and previous_step 0, the first advance moves each frame's faces from that
    // frame's tile to the next frame's tile.
    int32_t step = 1;
    int32_t previous_step = 0;
    std::vector<Frame> frames;
};

struct Animations {
    std::vector<TextureAnimation> list;
    float accumulator = 0.0f;  // never reset: the rhythm carries over from race to race
};

Animations g_anim;

// The faces an animation reads: from the first, at most the face count, up to the first face that
// is not a textured triangle.
template <typename Visit>
void walk_textured_triangles(int32_t* shape, Visit visit) {
    const int32_t count = shape_face_count(shape);
    int32_t* face = shape_faces(shape);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t code = face_code(face[0]);
        // A code of 16 or less, or 20, ends the walk even before the face count is reached.
        if (code <= 16 || code == 20) {
            return;
        }
        visit(face);
        face += face_length(code);
    }
}

// The upper bound is inclusive, so a vertex on the tile's far edge still counts as inside it.
bool inside(int32_t value, int32_t from) { return value >= from && value <= from + kTileSpan; }

// All three vertices (u, v pairs in words 4 to 9) must lie in the tile, and the page must match
// exactly.
bool shows(const int32_t* face, const Frame& f) {
    return face[kWordPage] == f.page && inside(face[4], f.u) && inside(face[6], f.u) && inside(face[8], f.u) &&
           inside(face[5], f.v) && inside(face[7], f.v) && inside(face[9], f.v);
}

}  // namespace

void ClearTextureAnimations() { g_anim.list.clear(); }

void RegisterTextureAnimation(const int32_t* shape, int32_t texture_set) {
    TextureAnimation animation;
    walk_textured_triangles(const_cast<int32_t*>(shape), [&](const int32_t* face) {
        // The page keeps only its bits above the low 16, while u and v are snapped to their tile.
        animation.frames.push_back(Frame{face[kWordU] & kTileMask, face[kWordV] & kTileMask, face[kWordPage] & kPageMask, {}});
    });
    if (animation.frames.empty()) {
        return;
    }
    for (size_t j = 0; j < animation.frames.size(); ++j) {
        Frame& frame = animation.frames[j];
        // A tile that recurs in the cycle collects no faces of its own; its faces stay with its
        // first occurrence, which moves them through the whole cycle.
        const bool repeated = std::any_of(animation.frames.begin(), animation.frames.begin() + static_cast<ptrdiff_t>(j),
                                          [&](const Frame& e) { return e.page == frame.page && e.u == frame.u && e.v == frame.v; });
        if (repeated) {
            continue;
        }
        // Faces are matched by their coordinates at this moment, so faces already moved by an
        // advance match whatever tile they show now.
        for (int32_t i = 0; i < world_object_count(); ++i) {
            const WorldObject* object = world_object(i);
            if (object == nullptr || object->shape == nullptr || object->texture_set != texture_set) {
                continue;
            }
            walk_textured_triangles(object->shape, [&](int32_t* face) {
                // Objects may share a shape; each face is moved once per step all the same.
                if (shows(face, frame) && std::find(frame.faces.begin(), frame.faces.end(), face) == frame.faces.end()) {
                    frame.faces.push_back(face);
                }
            });
        }
    }
    g_anim.list.push_back(std::move(animation));
}

void AdvanceTextureAnimations() {
    for (TextureAnimation& a : g_anim.list) {
        const auto n = static_cast<int32_t>(a.frames.size());
        for (int32_t j = 0; j < n; ++j) {
            // Frame j's faces go from the tile at j + previous_step to the tile at j + step. With
            // n = 3, the faces of frame 0 go 0 to 1, then 1 to 2, then 2 back to 0.
            const Frame& to = a.frames[static_cast<size_t>((j + a.step) % n)];
            const Frame& from = a.frames[static_cast<size_t>((j + a.previous_step) % n)];
            const int32_t dpage = to.page - from.page;
            const int32_t du = to.u - from.u;
            const int32_t dv = to.v - from.v;
            for (int32_t* face : a.frames[static_cast<size_t>(j)].faces) {
                face[kWordPage] += dpage;
                face[4] += du;
                face[6] += du;
                face[8] += du;
                face[5] += dv;
                face[7] += dv;
                face[9] += dv;
            }
        }
        a.previous_step = a.step;
        // step wraps to 0 after n - 1, so the cycle repeats without drift.
        a.step = a.step + 1 == n ? 0 : a.step + 1;
    }
}

void texture_animation_tick(int32_t track) {
    if (track < 0 || track >= kTrackCount) {
        return;
    }
    const float interval = kIntervals[static_cast<size_t>(track)];
    g_anim.accumulator += 1.0f;
    // One unit is added per tick and one interval is spent per step: with interval 2, every second
    // tick steps. The remainder carries over between ticks.
    while (g_anim.accumulator >= interval) {
        AdvanceTextureAnimations();
        g_anim.accumulator -= interval;
    }
}

int32_t texture_animation_count() { return static_cast<int32_t>(g_anim.list.size()); }

// Answers 0 for an index or a frame out of range.
int32_t texture_animation_faces(int32_t index, int32_t frame) {
    if (index < 0 || index >= texture_animation_count()) {
        return 0;
    }
    const TextureAnimation& a = g_anim.list[static_cast<size_t>(index)];
    if (frame < 0 || frame >= static_cast<int32_t>(a.frames.size())) {
        return 0;
    }
    return static_cast<int32_t>(a.frames[static_cast<size_t>(frame)].faces.size());
}

}  // namespace zv
