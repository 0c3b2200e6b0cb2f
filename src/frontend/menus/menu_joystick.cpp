/*
 * Turns one joystick reading into menu key codes, emitting a key only when a button or stick
 * direction becomes active. The latch records what was active on the previous call, so it must
 * persist between calls.
 */
#include "frontend/menus/menu_joystick.h"

#include <cstddef>

#include "frontend/menus/menu_keys.h"
#include "platform/input.h"

namespace zv {

int32_t joystick_menu_keys(const JoystickRecord& r, JoystickMenuLatch& latch, std::array<int32_t, 6>& out) {
    int32_t n = 0;
    auto edge = [&](bool active, bool& held, int32_t key) {
        if (active && !held) {
            out[static_cast<size_t>(n++)] = key;
        }
        held = active;
    };
    edge(r.button[0] != 0, latch.enter, kKeyReturn);
    edge(r.button[1] != 0, latch.escape, kKeyEscape);
    edge(r.x < -kJoystickMenuDeadZone, latch.left, kKeyLeft);
    edge(r.x > kJoystickMenuDeadZone, latch.right, kKeyRight);
    edge(r.y < -kJoystickMenuDeadZone, latch.up, kKeyUp);
    edge(r.y > kJoystickMenuDeadZone, latch.down, kKeyDown);
    return n;
}

}  // namespace zv
