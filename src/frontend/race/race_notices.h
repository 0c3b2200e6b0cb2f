#pragma once

// The one place the race's notices (race/race_notices.h) are connected to the program: sounds
// and voices to the audio, effects to the effect pool, messages to the in-race display, trigger
// objects and car meshes to the loaded level, the players' devices to the input layer.
namespace zv {

struct RaceWorld;

// At the end of loading, once per race: every slot of `world.notices`, with the world as context.
// The race's release empties the table again.
void race_notices_install(RaceWorld& world);

}  // namespace zv
