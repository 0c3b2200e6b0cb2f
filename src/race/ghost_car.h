#pragma once

// The ghost of a time trial: the best drive on the track replayed as a dark silhouette while the
// player's drive is recorded into the same buffer, 72 frames a second for at most 300 seconds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/car_layout.h"
#include "engine/world.h"

namespace zv {

struct RaceWorld;

inline constexpr int32_t kGhostFrames = 21600;
inline constexpr int32_t kGhostFrameValues = 7;
inline constexpr int32_t kGhostBodyWords = 2000;
inline constexpr int32_t kGhostDestroyedLift = 5000;
inline constexpr double kGhostNoTime = 3000000.0;  // hundredths: any finished run beats it

struct GhostState {
    bool recording = false;  // a time trial records the player's drive
    bool shown = false;      // a ghost of this track was loaded and drives
    bool ended = false;      // a ghost of another track: none shown, none saved
    double time = kGhostNoTime;  // the time to beat, hundredths of a second
    int32_t car_model = 0;
    std::vector<int16_t> frames;  // kGhostFrames x kGhostFrameValues
    int32_t ghostFrame = 0;
    int32_t ghostFull = 0;
    int32_t ghostPosition = 0;  // 1 or 2 against car 0 while it races
    std::vector<int32_t> body_shape;
    std::array<std::vector<int32_t>, kCarWheelCount> wheel_shapes;
    ObjectHandle body;
    std::array<ObjectHandle, kCarWheelCount> wheels{};
    bool body_move_reported = false;  // a failed move is logged once a race
    std::array<bool, kCarWheelCount> wheel_move_reported{};
};

// The darkened silhouette of a car shape: every face, read as an 11-word textured triangle, becomes
// a 5-word flat face (code 20, shade level 1) over the same three vertices, packed in place; the
// pivot is added to every vertex's x and z. `available` is the words from the shape to the end of
// its mesh: nothing past it is read, and the words counted beyond it read as 0. Empty, with
// `problem` set, when the copy would exceed `word_limit` words.
std::vector<int32_t> ghost_shape(const int32_t* shape, size_t available, int32_t word_limit, int32_t pivot_x,
                                 int32_t pivot_z, std::string* problem);

// The start of a time trial: the buffer (the loaded drive when `loaded`) and, for a ghost of this
// track, the silhouettes of the ghost's model at car 0's start, created as world objects. False
// with the log text in `problem` when a shape does not fit or an object cannot be created.
bool ghost_start(RaceWorld& world, bool enabled, bool loaded, bool other_track, int32_t model, int32_t time,
                 std::vector<int16_t> frames, std::string* problem);

// The progress score a ghost frame stores for car 0 (16-bit arithmetic).
int16_t ghost_progress(const RaceWorld& world);

// Each race tick: car 0's frame into the buffer.
void RecordGhostFrame(RaceWorld& world);
// Each frame after the race step: the ghost to its pose in the frame being replayed.
void ReplayGhostFrame(RaceWorld& world);
// In the positions of each tick: car 0 against the ghost.
void ghost_position_check(RaceWorld& world);

// At the end of a time trial: when car 0's time beats the loaded one, the padded recording to
// save (true), else nothing to save.
bool ghost_to_save(RaceWorld& world);

}  // namespace zv
