#pragma once

// Which of SDL's audio drivers are worth trying on this machine. A driver whose sound server or
// card is plainly absent only prints its library's complaints (PipeWire's missing client
// configuration, ALSA's missing card 0) before failing, so it is left out of the order.

#include <string>
#include <vector>

namespace zv {

// What the machine offers, as far as can be told without starting a sound library.
struct AudioPresence {
    bool pipewire_socket = false;  // a PipeWire server to connect to (or a remote named)
    bool alsa_card = false;        // a sound card the kernel knows
    bool alsa_config = false;      // an ALSA configuration of the user or the machine, which may
                                   // route the default device anywhere
};

AudioPresence audio_presence_probe();

// The comma-separated driver order for SDL_HINT_AUDIO_DRIVER, from SDL's compiled drivers in
// SDL's own order; empty when none is worth trying. "disk" and "dummy" are never tried here:
// SDL uses them only on request.
std::string audio_driver_order(const std::vector<std::string>& compiled, const AudioPresence& presence);

}  // namespace zv
