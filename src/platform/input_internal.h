#pragma once

#include <cstdint>

// Links between the keyboard, gamepad and joystick parts of the input layer.
namespace zv::input_detail {

// Queues a key event; with the queue full the event is dropped.
void queue_key(int32_t key, bool down, int32_t timestamp_ms);

// True while an event source (the harness) supplies the keys: the real devices are then not read.
bool scripted();

// Opens the first two joysticks into the legacy slots.
void joysticks_open();
void joysticks_reset();
void gamepads_reset();

}  // namespace zv::input_detail
