#include "audio/audio_drivers.h"

namespace zv {

std::string audio_driver_order(const std::vector<std::string>& compiled, const AudioPresence& presence) {
    std::string order;
    for (const std::string& driver : compiled) {
        bool worth = true;
        if (driver == "disk" || driver == "dummy") {
            worth = false;
        } else if (driver == "pipewire") {
            worth = presence.pipewire_socket;
        } else if (driver == "alsa") {
            // ALSA's default device may lead to a sound server as well as to a card.
            worth = presence.alsa_card || presence.alsa_config || presence.pipewire_socket;
        }
        // PulseAudio fails quietly (and may start its server itself); other drivers stay as SDL has them.
        if (worth) {
            order += order.empty() ? driver : "," + driver;
        }
    }
    return order;
}

}  // namespace zv
