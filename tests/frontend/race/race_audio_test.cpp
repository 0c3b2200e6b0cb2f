// The race's sound is heard from the watched car, and in split screen from the second player's car
// too until both have finished.
#include <gtest/gtest.h>

#include "audio/sound_positional.h"
#include "frontend/race/race_car_voices.h"
#include "race/race_world.h"

namespace zv {
namespace {

TEST(RaceAudio, TheListenerFollowsTheWatchedCarAndTheSecondPlayer) {
    RaceWorld world;
    world.cars.count = 3;
    world.race.views = 1;
    world.cars.state[0].x = 1000, world.cars.state[0].z = 2000;
    world.cars.state[1].x = 9000, world.cars.state[1].z = 2000;
    world.cars.state[2].x = 1000, world.cars.state[2].z = 9000;
    world.cameras.viewCar = 2;
    race_audio_frame(world);
    EXPECT_EQ(sound_distance_factor(1000, 9000), 1.0);
    EXPECT_EQ(sound_distance_factor(1000, 2000), 0.0);

    world.cameras.viewCar = 0;
    world.race.views = 2;
    race_audio_frame(world);
    EXPECT_EQ(sound_distance_factor(1000, 2000), 1.0);
    EXPECT_EQ(sound_distance_factor(9000, 2000), 1.0) << "the second player hears too";
    world.cars.state[0].finished = world.cars.state[1].finished = 1;
    race_audio_frame(world);
    EXPECT_EQ(sound_distance_factor(9000, 2000), 0.0) << "not once both have finished";
    sound_set_listener(SoundListener{});
}

}  // namespace
}  // namespace zv
