#pragma once

// Joysticks act as menu keys for the players who drive with one: button 1 Enter, button 2
// Escape, the stick the arrow keys. Only rising edges count.

#include <array>
#include <cstdint>

namespace zv {

struct JoystickRecord;

constexpr int32_t kJoystickMenuDeadZone = 26;

struct JoystickMenuLatch {
    bool enter = false;
    bool escape = false;
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
};

// The key codes one record produces now (at most six); the latch keeps held controls from
// repeating until they are released or the stick comes back inside the dead zone.
int32_t joystick_menu_keys(const JoystickRecord& record, JoystickMenuLatch& latch, std::array<int32_t, 6>& out);

}  // namespace zv
