/*
 * Records car 0's pose and progress score into a frame buffer on each tick of a time trial and
 * replays a loaded drive onto flat-shaded ghost body and wheel objects. ghost_start must run
 * first: it resets GhostState, sizes the buffer and builds the silhouettes and objects. One buffer
 * serves both roles: RecordGhostFrame overwrites frame ghostFrame and advances. ReplayGhostFrame
 * and ghost_position_check read the frame at that index, which still holds the loaded drive.
 * ghost_to_save pads the rest of a beaten recording for saving.
 */
#include "race/ghost_car.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/objects.h"
#include "engine/placements.h"
#include "engine/shapes.h"
#include "platform/log.h"
#include "race/car_math.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr int32_t kTextureFaceWords = 11;
constexpr int32_t kFlatFaceWords = 5;
constexpr int32_t kFlatShadedCode = 20;
constexpr int32_t kGhostShade = 1;
constexpr int16_t kBodyPriority = 110;
constexpr int16_t kWheelPriority = 200;
constexpr int32_t kShimmerColour = 49;

// Radians times 1024 as a 16-bit value. tenths turns it back into tenths of a degree.
int16_t angle_value(double radians) { return static_cast<int16_t>(wrap_angle(radians) * 1024.0); }

// For example, 1608 is 1.570 rad, 89.97°, and truncates to 899 tenths.
int32_t tenths(int16_t value) { return static_cast<int32_t>(value / 1024.0 * 57.295779513082195 * 10.0); }

// Wraps negative values too: -5 becomes 3595.
int32_t wrap_tenths(int32_t t) { return ((t % 3600) + 3600) % 3600; }

void pose(ObjectHandle& h, const int16_t* frame) {
    h.x = frame[0] + kLevelOrigin;
    h.y = frame[1];
    h.z = frame[2] + kLevelOrigin;
    // Frame angles are stored roll, heading, pitch and go to c, b, a, matching the start pose in
    // ghost_start.
    h.c = wrap_tenths(tenths(frame[3]));
    h.b = wrap_tenths(tenths(frame[4]));
    h.a = wrap_tenths(tenths(frame[5]));
}

void shimmer(std::vector<int32_t>& shape, int32_t colour) {
    if (shape.size() < 2) {
        return;
    }
    const int32_t faces = shape[1];
    // Assumes the packed layout of ghost_shape: colour is word 4 of each 5-word face.
    const size_t first = 2 + 3 * static_cast<size_t>(shape[0]);
    for (int32_t f = 0; f < faces; ++f) {
        shape[first + static_cast<size_t>(f) * kFlatFaceWords + 4] = colour;
    }
}

// A failed move is logged once per object and race: a recording that leaves the world would
// otherwise log the same lines every frame.
void move(ObjectHandle& h, bool& reported, const char* failure) {
    const int32_t result = h.placed != 0 ? KX_MOVEOBJECT(&h) : KX_PLACEOBJECT(&h);
    if (result != 0 && !reported) {
        reported = true;
        log_line("%s", failure);
    }
}

}  // namespace

std::vector<int32_t> ghost_shape(const int32_t* shape, size_t available, int32_t word_limit, int32_t pivot_x,
                                 int32_t pivot_z, std::string* problem) {
    const bool counted = available >= 2;  // a mesh that ends before the counts holds no shape
    const int32_t nv = counted ? shape_vertex_count(shape) : 0;
    const int32_t nf = counted ? shape_face_count(shape) : 0;
    // Counted in 64 bits so that huge counts cannot overflow before the limit test. The test uses
    // the unpacked size: 8 vertices and 12 faces give 158 words, which pack down to 86.
    const int64_t words = 2 + 3 * static_cast<int64_t>(nv) + kTextureFaceWords * static_cast<int64_t>(nf);
    if (nv < 0 || nf < 0 || words > word_limit) {
        *problem = word_limit == kGhostBodyWords ? "TO LITTLE CAR MSH MEMORY!!\n" : "TO LITTLE WHEEL MSH MEMORY!!\n";
        return {};
    }
    // Word for word as counted, never past the end of the mesh: words it lacks stay 0.
    std::vector<int32_t> copy(static_cast<size_t>(words), 0);
    std::copy_n(shape, counted ? std::min(static_cast<size_t>(words), available) : 0, copy.begin());
    for (int32_t v = 0; v < nv; ++v) {
        // Words 0 and 2 of each vertex are x and z.
        copy[2 + 3 * static_cast<size_t>(v)] += pivot_x;
        copy[2 + 3 * static_cast<size_t>(v) + 2] += pivot_z;
    }
    const size_t first = 2 + 3 * static_cast<size_t>(nv);
    // Packing runs forward and in place: face f's target lies 6f words before its source, so no
    // write reaches an unread source. For face 0 the two positions coincide, which is why a, b and
    // c are read before any write.
    for (int32_t f = 0; f < nf; ++f) {
        const size_t from = first + static_cast<size_t>(f) * kTextureFaceWords;
        const size_t to = first + static_cast<size_t>(f) * kFlatFaceWords;
        const int32_t a = copy[from + 1];
        const int32_t b = copy[from + 2];
        const int32_t c = copy[from + 3];
        copy[to] = kFlatShadedCode;
        copy[to + 1] = a;
        copy[to + 2] = b;
        copy[to + 3] = c;
        copy[to + 4] = kGhostShade;
    }
    copy.resize(first + static_cast<size_t>(nf) * kFlatFaceWords);
    return copy;
}

bool ghost_start(RaceWorld& world, bool enabled, bool loaded, bool other_track, int32_t model, int32_t time,
                 std::vector<int16_t> frames, std::string* problem) {
    GhostState& g = world.ghost;
    g = GhostState{};
    g.recording = world.setup.race_mode == kRaceTimeTrial;
    if (!g.recording) {
        return true;
    }
    g.frames = std::move(frames);
    // A shorter loaded drive is padded with zeros, and a longer one is cut.
    g.frames.resize(static_cast<size_t>(kGhostFrames) * kGhostFrameValues);
    // A ghost of another track is never shown, and ended keeps the recording from being saved.
    g.ended = other_track;
    g.shown = enabled && loaded && !other_track && model >= 0 && model < kCarModelCount;
    g.time = g.shown ? time : kGhostNoTime;
    g.car_model = model;
    if (!g.shown) {
        return true;
    }
    const CarModelSetup& m = world.cars.models[static_cast<size_t>(model)];
    // A model without a body mesh runs without a ghost, and that is no failure.
    if (m.body == nullptr) {
        g.shown = false;
        return true;
    }
    g.body_shape = ghost_shape(m.body, m.body_room, kGhostBodyWords, 0, 0, problem);
    if (g.body_shape.empty()) {
        return false;
    }
    for (size_t w = 0; w < kCarWheelCount; ++w) {
        g.wheel_shapes[w] = m.wheel[w] == nullptr
                                ? std::vector<int32_t>{}
                                : ghost_shape(m.wheel[w], m.wheel_room[w], kWheelShapeWordLimit, m.pivotX[w],
                                              m.pivotZ[w], problem);
        if (m.wheel[w] != nullptr && g.wheel_shapes[w].empty()) {
            return false;
        }
    }
    const CarState& start = world.cars.state[0];
    // Every object starts at car 0's start pose, truncated to integers with angles in tenths.
    auto at_start = [&](ObjectHandle& h) {
        h.x = static_cast<int32_t>(start.x);
        h.y = static_cast<int32_t>(start.y);
        h.z = static_cast<int32_t>(start.z);
        h.a = static_cast<int32_t>(start.pitch * kTenthsPerRadian);
        h.b = static_cast<int32_t>(start.heading * kTenthsPerRadian);
        h.c = static_cast<int32_t>(start.roll * kTenthsPerRadian);
    };
    at_start(g.body);
    if (object_create(&g.body, g.body_shape.data(), 0, kBodyPriority, 0, -1, 0) != 0) {
        *problem = "Error while creating ghostcar\n";
        return false;
    }
    for (size_t w = 0; w < kCarWheelCount; ++w) {
        if (g.wheel_shapes[w].empty()) {
            continue;
        }
        at_start(g.wheels[w]);
        if (object_create(&g.wheels[w], g.wheel_shapes[w].data(), 1, kWheelPriority, 0, -1, 0) != 0) {
            *problem = "Error while creating ghost wheel\n";
            return false;
        }
    }
    return true;
}

int16_t ghost_progress(const RaceWorld& world) {
    const CarState& s = world.cars.state[0];
    const int32_t n = world.track.chain.count;
    const int32_t at = std::abs(s.section);
    const int32_t laps_term = (n + 10) * world.cars.state[0].laps;
    // A lap adds n + 10, above any section index. Before the first quarter flag, a section index
    // of n / 4 or more does not count. With n = 100 and lap 2, section 50 gives 220 at lapQuarter
    // 0 and 270 otherwise. The result wraps in 16 bits.
    return static_cast<int16_t>(at >= n / 4 && s.lapQuarter == 0 ? laps_term : laps_term + at);
}

void RecordGhostFrame(RaceWorld& world) {
    GhostState& g = world.ghost;
    if (!g.recording || g.ghostFull != 0 || !race_running(world.race) || world.flags.race_over != 0 ||
        world.race.raceUnits < 0.0) {
        return;
    }
    const CarState& s = world.cars.state[0];
    int16_t* frame = &g.frames[static_cast<size_t>(g.ghostFrame) * kGhostFrameValues];
    frame[0] = static_cast<int16_t>(static_cast<int32_t>(s.x) - kLevelOrigin);
    // A destroyed car is recorded lifted by kGhostDestroyedLift.
    frame[1] = static_cast<int16_t>(static_cast<int32_t>(s.y) + (s.destroyed != 0 ? kGhostDestroyedLift : 0));
    frame[2] = static_cast<int16_t>(static_cast<int32_t>(s.z) - kLevelOrigin);
    frame[3] = angle_value(s.roll);
    frame[4] = angle_value(s.heading);
    frame[5] = angle_value(s.pitch);
    frame[6] = ghost_progress(world);
    g.ghostFrame += 1;
    // A full buffer stops recording and replay, and ghost_to_save then refuses it.
    if (g.ghostFrame >= kGhostFrames) {
        g.ghostFrame = 0;
        g.ghostFull = 1;
    }
}

void ReplayGhostFrame(RaceWorld& world) {
    GhostState& g = world.ghost;
    if (!g.shown || g.ghostFull != 0 || !race_running(world.race) || world.flags.race_over != 0) {
        return;
    }
    const int16_t* frame = &g.frames[static_cast<size_t>(g.ghostFrame) * kGhostFrameValues];
    const double units = world.race.raceUnits;
    // The colour swings around 49 by up to 3 with race time. The wheels' phase is 9 units later.
    shimmer(g.body_shape, kShimmerColour + static_cast<int32_t>(3.0 * std::sin(units / 3.0)));
    pose(g.body, frame);
    move(g.body, g.body_move_reported, "FEL VID KX_MOVEOBJECT HANDLE GHOST\n");
    for (size_t w = 0; w < kCarWheelCount; ++w) {
        if (g.wheels[w].object == nullptr) {
            continue;
        }
        shimmer(g.wheel_shapes[w], kShimmerColour + static_cast<int32_t>(3.0 * std::sin((units + 9.0) / 3.0)));
        // Wheels take the body's frame, because their pivots are already built into their shapes.
        pose(g.wheels[w], frame);
        move(g.wheels[w], g.wheel_move_reported[w], "FEL VID KX_MOVEOBJECT HANDLE GHOST WHEEL\n");
    }
}

void ghost_position_check(RaceWorld& world) {
    GhostState& g = world.ghost;
    if (!g.shown || world.cars.state[0].finished != 0) {
        return;
    }
    const int16_t ghost = g.frames[static_cast<size_t>(g.ghostFrame) * kGhostFrameValues + 6];
    const bool behind = ghost_progress(world) < ghost;
    g.ghostPosition = behind ? 1 : 2;
    // Car 0's position is set to the inverse of the ghost's.
    world.cars.state[0].position = behind ? 2 : 1;
}

bool ghost_to_save(RaceWorld& world) {
    GhostState& g = world.ghost;
    // Only a finished run is a ghost worth racing: a race left half-way is never saved.
    if (!g.recording || g.ended || g.ghostFull != 0 || g.ghostFrame == 0 || world.cars.state[0].finished == 0) {
        return false;
    }
    // time is in hundredths, so 9000 compares with a raceTime of 90.
    if (!(world.cars.state[0].raceTime < g.time * 0.01)) {
        return false;
    }
    // Every frame after the last recorded one copies its predecessor in every value but the
    // progress score, so the ghost stands at its finish.
    for (int32_t f = g.ghostFrame; f < kGhostFrames; ++f) {
        int16_t* frame = &g.frames[static_cast<size_t>(f) * kGhostFrameValues];
        const int16_t* previous = frame - kGhostFrameValues;
        for (int32_t v = 0; v < kGhostFrameValues - 1; ++v) {
            frame[v] = previous[v];
        }
    }
    return true;
}

}  // namespace zv
