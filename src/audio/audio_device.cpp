/*
 * Decides once which audio driver SDL's audio subsystem runs on, and whether the default playback
 * device opens, keeping the outcome in one file-wide state. audio_device_start narrows SDL's
 * driver order unless a driver is already fixed, starts the subsystem, and opens then closes the
 * default device as a test. On failure it quits what it started and retries on the fallback
 * driver, forced by hint. The state records what was changed here, so audio_device_reset_for_tests
 * undoes only that.
 */
#include "audio/audio_device.h"

#include <SDL3/SDL.h>

#include <string>
#include <vector>

#include "audio/audio_drivers.h"

namespace zv {
namespace {

// initialised_here marks that this file started the subsystem, so only then is it quit;
// forced_dummy and ordered mark that the driver hint was changed here and must be reset.
struct DeviceState {
    bool checked = false;
    bool usable = false;
    bool initialised_here = false;
    bool forced_dummy = false;
    bool ordered = false;  // the driver order was set here
};

DeviceState g_device;

constexpr const char* kFallbackDriver = "dummy";

bool start_subsystem() {
    // Already running, whoever started it: initialised_here keeps its value, so a later quit
    // leaves another owner's subsystem alone.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        return true;
    }
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        return false;
    }
    g_device.initialised_here = true;
    return true;
}

bool default_device_opens() {
    // The device is opened only as a probe and closed at once; streams open their own.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, nullptr);
    if (id == 0) {
        return false;
    }
    SDL_CloseAudioDevice(id);
    return true;
}

// Unless the player chose a driver, SDL tries only the drivers with something to talk to. Answers
// false when none has.
bool order_drivers() {
    // Once the subsystem runs its driver is fixed, so a new hint would change nothing.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        return true;
    }
    const char* chosen = SDL_GetHint(SDL_HINT_AUDIO_DRIVER);
    if (chosen != nullptr && chosen[0] != '\0') {
        return true;
    }
    std::vector<std::string> compiled;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        if (const char* name = SDL_GetAudioDriver(i)) {
            compiled.emplace_back(name);
        }
    }
    const std::string order = audio_driver_order(compiled, audio_presence_probe());
    // Empty means no compiled driver is worth trying; the caller then goes straight to the
    // fallback driver.
    if (order.empty()) {
        return false;
    }
    SDL_SetHint(SDL_HINT_AUDIO_DRIVER, order.c_str());
    g_device.ordered = true;
    return true;
}

bool on_fallback_driver() {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver != nullptr && SDL_strcmp(driver, kFallbackDriver) == 0;
}

}  // namespace

bool audio_device_start() {
    // A later call reuses the answer while the subsystem still runs; if it was quit since, the
    // whole check repeats.
    if (g_device.checked && SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        return g_device.usable;
    }
    g_device.checked = true;
    std::string reason = "aucun périphérique audio";
    if (order_drivers()) {
        g_device.usable = start_subsystem() && default_device_opens();
        // Already on the fallback driver, a restart on it could not help, so the failure is
        // returned as it is.
        if (g_device.usable || on_fallback_driver()) {
            return g_device.usable;
        }
        reason = SDL_GetError();
    }
    // The reason stays the default text when driver ordering found nothing, and is SDL's error
    // otherwise.
    SDL_Log("zv_audio : sortie audio indisponible (%s), pilote « %s »", reason.c_str(), kFallbackDriver);
    // The driver can change only while the subsystem is down, hence the quit before the override
    // hint.
    if (g_device.initialised_here) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_device.initialised_here = false;
    }
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, kFallbackDriver, SDL_HINT_OVERRIDE);
    g_device.forced_dummy = true;
    g_device.usable = start_subsystem() && default_device_opens();
    return g_device.usable;
}

void audio_device_reset_for_tests() {
    if (g_device.initialised_here) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (g_device.forced_dummy || g_device.ordered) {
        SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
    }
    g_device = DeviceState{};
}

}  // namespace zv
