/*
 * Connects every slot of the race's notice table to the audio, effect, display, level and input
 * code of the program. race_notices_install fills a local RaceNotices, sets its context to the
 * world and gives each slot a capture-free lambda or a file-local function. It then copies the
 * whole table into world.notices in one assignment. Callbacks that need the world get it back from
 * the context through world_of; the others ignore the context and call their subsystem directly.
 */
#include "frontend/race/race_notices.h"

#include <array>
#include <cstdio>

#include "frontend/race/race_car_sounds.h"
#include "frontend/race/race_car_voices.h"
#include "frontend/race/race_display.h"
#include "frontend/race/race_effects.h"
#include "frontend/race/race_loading.h"
#include "frontend/texts.h"
#include "platform/input.h"
#include "race/effect_kinds.h"
#include "race/race_world.h"

namespace zv {
namespace {

// The cast is unchecked, so the context must be the RaceWorld that race_notices_install stored.
RaceWorld& world_of(void* context) { return *static_cast<RaceWorld*>(context); }

// A message of the race rules, in the player's language, on its view.
void show_message(void* context, int32_t view, RaceMessage message, int32_t car, int32_t duration, int32_t period) {
    const RaceWorld& world = world_of(context);
    const int32_t language = world.setup.language;
    // The buffer holds 63 characters plus the terminator, and snprintf cuts a longer translation
    // or driver name short.
    char text[64];
    switch (message) {
        case RaceMessage::kLapRecord:
            // Copying through "%s" keeps any percent sign in the translated text from being read
            // as a format directive.
            std::snprintf(text, sizeof text, "%s", six_way_text(SixWayText::LapRecord, language));
            break;
        case RaceMessage::kTrackRecord:
            std::snprintf(text, sizeof text, "%s", six_way_text(SixWayText::TrackRecord, language));
            break;
        case RaceMessage::kCarOut:
            // Here the translated CarOut text is itself the format, with the driver's name of
            // `car` as its argument, so `car` must index drivers.records.
            std::snprintf(text, sizeof text, six_way_text(SixWayText::CarOut, language),
                          world.drivers.records[static_cast<size_t>(car)].name.data());
            break;
    }
    race_display_show_message(text, duration, period, view);
}

// One poll, then both records are copied into the race's two slots; only the first two buttons of
// each record are carried over.
void poll_joysticks(void*, std::array<JoystickSlot, 2>& slots) {
    joystick_poll();
    for (int32_t i = 0; i < 2; ++i) {
        const JoystickRecord& r = joystick_record(i);
        JoystickSlot& s = slots[static_cast<size_t>(i)];
        s.x = r.x;
        s.y = r.y;
        s.buttons = {r.button[0], r.button[1]};
    }
}

}  // namespace

void race_notices_install(RaceWorld& world) {
    RaceNotices n;
    n.context = &world;
    n.play_sound = [](void*, const CarSoundRequest& r) { return race_car_sound_play(r); };
    n.stop_sound = [](void*, int32_t handle) { race_car_sound_stop(handle); };
    // The y coordinate is dropped, so the knock is placed by x and z only.
    n.knock_sound = [](void*, double x, double, double z, int32_t volume) { race_knock_sound(x, z, volume); };
    n.update_voices = [](void*, RaceWorld& w, int32_t car) { race_car_voices_update(w, car); };
    n.emit_effect = [](void* c, const CarEffectRequest& r) { spawn_car_effect(world_of(c), r); };
    // The two doubles are ignored, so the debris depends only on the two car indices.
    n.hard_hit = [](void* c, int32_t a, int32_t b, double, double) { race_hard_hit_debris(world_of(c), a, b); };
    n.loose_particle = [](void* c, double x, double y, double z, int32_t picture) {
        spawn_loose_particle(world_of(c), x, y, z, picture);
    };
    n.message = show_message;
    n.trigger_action = [](void*, RaceWorld& w, int32_t car) { return race_level_trigger_action(w, car); };
    n.set_car_mesh = [](void*, RaceWorld& w, int32_t car, bool flattened) { return race_wear_car_mesh(w, car, flattened); };
    n.sky = [](void*, double rain, double flash) { race_sky(rain, flash); };
    n.thunder = [](void*, double x, double z) { race_thunder(x, z); };
    n.weather_volume = [](void*, int32_t view, int32_t volume) { race_weather_volume(view, volume); };
    n.source_volume = [](void*, int32_t source, int32_t volume) { race_source_volume(source, volume); };
    n.key_down = [](void*, int32_t key) { return key_down(key); };
    n.poll_joysticks = poll_joysticks;
    // The table is assigned whole at the end, so world.notices is written once, with every slot
    // already set.
    world.notices = n;
}

}  // namespace zv
