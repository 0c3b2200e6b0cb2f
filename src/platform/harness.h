#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// The deterministic test harness: with ZV_HARNESS_SCRIPT naming a scenario, the program runs on a
// fixed clock of 28 ms per step, takes its keys from the scenario, traces every frame handed to
// the display and writes the frames the scenario asks for as BMP images.

constexpr int32_t kHarnessStepMs = 28;
constexpr int32_t kHarnessMaxKeyEvents = 4096;
constexpr int32_t kHarnessMaxImages = 1024;
constexpr int32_t kHarnessMaxTracedCars = 8;

// Initialises on the first call (loading the scenario, opening the trace); errors end the
// process with status 2.
bool harness_active();

// One step: advances the tick and answers its time; ends the process at the end tick.
int32_t harness_next_tick();
// tick x 28 ms, 0 before the first tick.
int32_t harness_time();
int32_t harness_tick();

// The scenario's key events due by the current tick, for the input layer.
struct KeyEvent;
int32_t harness_read_key_events(KeyEvent* out, int32_t max);

// Hooks the display calls while the harness is active.
void harness_capture_palette(const uint8_t rgb[768]);
void harness_capture_frame(const uint8_t* src, int32_t pitch, int32_t width, int32_t height);

// The race state written into every trace line; the race registers its source.
struct HarnessRaceState {
    double race_time = 0.0;
    int32_t car_count = 0;
    double position[kHarnessMaxTracedCars][3] = {};
};
using HarnessRaceSource = void (*)(HarnessRaceState* out);
void harness_set_race_source(HarnessRaceSource source);

// Closes the trace and forgets everything, so the next query initialises again.
void harness_reset_for_tests();

// Pure helpers, shared with the tests.
// Looks a scenario key name up; 0 for an unknown name.
int32_t harness_key_code(const char* name);

}  // namespace zv
