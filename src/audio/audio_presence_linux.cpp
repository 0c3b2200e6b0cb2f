// What the machine offers for sound, told from the environment and the file system alone.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/audio_drivers.h"

namespace zv {
namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool present(const std::filesystem::path& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

// /proc/asound/cards numbers each card at the start of a line; without one it says
// "--- no soundcards ---".
bool kernel_has_sound_card() {
    std::ifstream cards("/proc/asound/cards");
    std::string line;
    while (std::getline(cards, line)) {
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line[first] >= '0' && line[first] <= '9') {
            return true;
        }
    }
    return false;
}

}  // namespace

AudioPresence audio_presence_probe() {
    AudioPresence p;
    if (!env("PIPEWIRE_REMOTE").empty()) {
        p.pipewire_socket = true;
    } else {
        for (const char* dir : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
            const std::string d = env(dir);
            p.pipewire_socket = p.pipewire_socket || (!d.empty() && present(std::filesystem::path(d) / "pipewire-0"));
        }
    }
    p.alsa_card = kernel_has_sound_card();
    const std::string home = env("HOME");
    p.alsa_config = !env("ALSA_CONFIG_PATH").empty() || present("/etc/asound.conf") ||
                    (!home.empty() && present(std::filesystem::path(home) / ".asoundrc"));
    return p;
}

}  // namespace zv
