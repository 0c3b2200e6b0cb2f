#pragma once

#include <cstdint>

#include "engine/world.h"

namespace zv {

struct FaceTables {
    const uint8_t* shade;
    const uint8_t* transparent;
    const uint8_t* translucent;
};

// Clip rectangle in 1/256 pixel; right and bottom exclusive.
struct FaceClip {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Depth bucket of a face: nearer for objects drawn in front of scenery, clamped to the buckets.
int32_t face_bucket(int32_t depth, int32_t code, int32_t priority);

// Runs the face routine of every face of every transformed visible object, filing one command
// per face that survives into the depth buckets.
void build_face_commands(EngineTables& tables, const FaceClip& clip, const FaceTables& face_tables);

}  // namespace zv
