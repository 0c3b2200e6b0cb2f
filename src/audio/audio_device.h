#pragma once

namespace zv {

// Makes sure SDL's audio subsystem runs with a playback device that opens. A machine without a
// sound card often has a driver that starts but cannot open its device; the subsystem is then
// restarted on SDL's "dummy" driver so the game keeps its timing without sound. false when even
// that fails.
bool audio_device_start();

// Quits the subsystem if it was started here and forgets the fallback, so a test can choose
// another driver.
void audio_device_reset_for_tests();

}  // namespace zv
