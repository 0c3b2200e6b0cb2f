#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_drivers.h"

namespace zv {
namespace {

// On a machine without sound, SDL would try PipeWire and ALSA, whose libraries print a dozen
// complaints before failing; the order leaves out what has nothing to talk to.
TEST(AudioDrivers, OnlyDriversWithSomethingToTalkToAreTried) {
    const std::vector<std::string> sdl = {"pipewire", "pulseaudio", "alsa", "jack", "disk", "dummy"};
    struct Case {
        const char* name;
        AudioPresence presence;
        std::string order;
    };
    const Case cases[] = {
        {"nothing: only the quiet PulseAudio and the unknown JACK", {}, "pulseaudio,jack"},
        {"a PipeWire server, whose ALSA device leads to it", {true, false, false}, "pipewire,pulseaudio,alsa,jack"},
        {"a sound card alone", {false, true, false}, "pulseaudio,alsa,jack"},
        {"an ALSA configuration without a card", {false, false, true}, "pulseaudio,alsa,jack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(audio_driver_order(sdl, c.presence), c.order);
    }
    EXPECT_EQ(audio_driver_order({"pipewire", "alsa", "disk", "dummy"}, {}), "")
        << "no driver worth trying: straight to the silent fallback";
}

}  // namespace
}  // namespace zv
