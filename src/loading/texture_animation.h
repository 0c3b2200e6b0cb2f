#pragma once

// Moving surfaces: a level's kind-250 strips name a cycle of 64 x 64 texture tiles, and every
// world face mapped inside one of those tiles steps through the cycle by having its texture
// coordinates and page moved in place.
#include <cstdint>

namespace zv {

inline constexpr int32_t kAnimatedStripKind = 250;

// Releases every animation.
void ClearTextureAnimations();
// Adds the animation the strip `shape` describes, collecting the faces of the world's objects of
// `texture_set` that show its tiles. A strip without frames adds nothing.
void RegisterTextureAnimation(const int32_t* shape, int32_t texture_set);
// One step of every animation.
void AdvanceTextureAnimations();

// Once per object tick: a step whenever the track's interval has passed.
void texture_animation_tick(int32_t track);

// For tests: animations registered, and the faces of frame `frame` of animation `index`.
int32_t texture_animation_count();
int32_t texture_animation_faces(int32_t index, int32_t frame);

}  // namespace zv
