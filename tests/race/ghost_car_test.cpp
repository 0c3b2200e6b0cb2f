/*
 * Tests the ghost car of a time trial. ghost_shape packs a car's textured meshes into flat
 * silhouettes within a word limit. RecordGhostFrame stores the car's pose as int16 frames of
 * kGhostFrameValues values, and ghost_to_save decides whether a finished run replaces the ghost.
 * ReplayGhostFrame drives engine objects from a recording, and ghost_position_check ranks the
 * player against the ghost. ghost_start must run before recording or replaying. Replay also needs
 * engine_init and world_objects_init first and engine_release last, because it moves engine
 * objects.
 */
#include "race/ghost_car.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"
#include "platform/log.h"
#include "race/race_world.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// A shape of `faces` textured triangles over three vertices.
std::vector<int32_t> textured(int32_t faces) {
    // A shape is three vertices and a face count followed by nine coordinates. Each face adds
    // eleven words, the first of them 17.
    std::vector<int32_t> s = {3, faces, 10, -20, 30, 11, -21, 31, 12, -22, 32};
    for (int32_t f = 0; f < faces; ++f) {
        s.insert(s.end(), {17, 0, 1, 2, 1, 2, 3, 4, 5, 6, 65536});
    }
    return s;
}

// The car stands at 25600 + 1000 in x and 25600 - 300 in z, so recorded frames hold 1000 and -300,
// offsets from 25600.
std::unique_ptr<RaceWorld> time_trial() {
    auto w = std::make_unique<RaceWorld>();
    w->setup.race_mode = kRaceTimeTrial;
    w->setup.car_count = 1;
    w->cars.count = 1;
    w->track.chain.count = 40;
    w->race.startCountdown = -1.0;
    w->cars.state[0].x = 25600 + 1000;
    w->cars.state[0].y = 120;
    w->cars.state[0].z = 25600 - 300;
    return w;
}

TEST(GhostCar, SilhouettesAreFlatDarkFacesPackedInPlaceWithThePivot) {
    const std::vector<int32_t> wheel = textured(2);
    std::string problem;
    const std::vector<int32_t> g = ghost_shape(wheel.data(), wheel.size(), kWheelShapeWordLimit, 100, -7, &problem);
    // Two counts, nine coordinates and five words for each face.
    ASSERT_EQ(g.size(), 2u + 9 + 2 * 5);
    // Each vertex's x and z are moved by the pivot: 10 + 100 = 110 and 30 + (-7) = 23.
    EXPECT_EQ(g[2], 110);
    EXPECT_EQ(g[4], 23);
    EXPECT_EQ(std::vector<int32_t>(g.begin() + 11, g.end()), (std::vector<int32_t>{20, 0, 1, 2, 1, 20, 0, 1, 2, 1}));

    // 2 + 9 + 11 x 46 = 517 words fit a wheel's 520; 47 faces do not.
    EXPECT_FALSE(ghost_shape(textured(46).data(), textured(46).size(), kWheelShapeWordLimit, 0, 0, &problem).empty());
    EXPECT_TRUE(ghost_shape(textured(47).data(), textured(47).size(), kWheelShapeWordLimit, 0, 0, &problem).empty());
    // Here the wheel limit is exceeded; the 200-face body below exceeds kGhostBodyWords and gets
    // its own message.
    EXPECT_EQ(problem, "TO LITTLE WHEEL MSH MEMORY!!\n");
    EXPECT_TRUE(ghost_shape(textured(200).data(), textured(200).size(), kGhostBodyWords, 0, 0, &problem).empty());
    EXPECT_EQ(problem, "TO LITTLE CAR MSH MEMORY!!\n");
}

// A shape that counts more faces than its mesh holds: the copy stops at the mesh's end (the
// buffer's words after it belong to something else) and the faces it lacks are empty.
TEST(GhostCar, TheCopyStopsAtTheEndOfTheMesh) {
    const std::vector<int32_t> buffer = textured(3);
    const size_t mesh_end = 2 + 9 + 11 + 4;  // one whole face, four words of the second
    std::string problem;
    const std::vector<int32_t> g = ghost_shape(buffer.data(), mesh_end, kGhostBodyWords, 0, 0, &problem);
    ASSERT_EQ(g.size(), 2u + 9 + 3 * 5);
    // The third face gets zero vertex indexes in place of what lies past the mesh's end.
    EXPECT_EQ(std::vector<int32_t>(g.begin() + 11, g.end()),
              (std::vector<int32_t>{20, 0, 1, 2, 1, 20, 0, 1, 2, 1, 20, 0, 0, 0, 1}))
        << "the second face's vertices are in the mesh, the third face is not";
    // With fewer than two words there are not even counts to read.
    for (const size_t end : {size_t{0}, size_t{1}}) {
        EXPECT_EQ(ghost_shape(buffer.data(), end, kGhostBodyWords, 0, 0, &problem), (std::vector<int32_t>{0, 0}))
            << "no room for the counts: an empty shape";
    }
}

TEST(GhostCar, RecordingStoresThePoseAndStopsAfterThreeHundredSeconds) {
    auto w = time_trial();
    std::string problem;
    ASSERT_TRUE(ghost_start(*w, false, false, false, 0, 0, {}, &problem));
    // 7.0 is more than one turn, so 2π is taken off before it is scaled by 1024 and stored, giving
    // about 734.
    w->cars.state[0].heading = 7.0;  // reduced into one turn
    w->cars.state[0].destroyed = 1;
    w->cars.state[0].section = 5;
    w->cars.state[0].lapQuarter = 0;
    RecordGhostFrame(*w);
    const int16_t* f = w->ghost.frames.data();
    EXPECT_EQ(f[0], 1000);
    // A destroyed car is recorded 5000 higher than its real y of 120.
    EXPECT_EQ(f[1], 120 + 5000) << "a destroyed car is recorded out of view";
    EXPECT_EQ(f[2], -300);
    EXPECT_EQ(f[4], static_cast<int16_t>((7.0 - 6.283185307179586) * 1024.0));
    EXPECT_EQ(f[6], 5);
    // Together with the first frame this fills all kGhostFrames frames, and ghostFull is set.
    for (int32_t i = 1; i < kGhostFrames; ++i) {
        RecordGhostFrame(*w);
    }
    EXPECT_EQ(w->ghost.ghostFull, 1);
    w->cars.state[0].finished = 1;
    w->cars.state[0].raceTime = 1.0;
    EXPECT_FALSE(ghost_to_save(*w)) << "a run past the buffer is not saved";
}

TEST(GhostCar, AFinishedFasterRunIsPaddedForSavingAndOnlyThen) {
    auto w = time_trial();
    std::string problem;
    // Every loaded value is 77, so after padding the test can see which values were overwritten.
    std::vector<int16_t> loaded(static_cast<size_t>(kGhostFrames) * kGhostFrameValues, 77);
    ASSERT_TRUE(ghost_start(*w, false, true, false, 0, 9537, loaded, &problem));
    for (int i = 0; i < 3; ++i) {
        RecordGhostFrame(*w);
    }
    w->cars.state[0].raceTime = 20.0;
    EXPECT_FALSE(ghost_to_save(*w)) << "not finished";
    w->cars.state[0].finished = 1;
    ASSERT_TRUE(ghost_to_save(*w)) << "any finished run beats a missing ghost";
    // The padding copies the last recorded frame (the third) into the final frame for values 0 to
    // 5.
    const int16_t* last = &w->ghost.frames[2 * kGhostFrameValues];
    const int16_t* end = &w->ghost.frames[static_cast<size_t>(kGhostFrames - 1) * kGhostFrameValues];
    EXPECT_EQ(end[0], last[0]);
    EXPECT_EQ(end[5], last[5]);
    EXPECT_EQ(end[6], 77) << "the seventh value keeps its own";

    auto slower = time_trial();
    ASSERT_TRUE(ghost_start(*slower, true, false, false, 0, 0, {}, &problem));
    // Ghost time is kept in hundredths: 9537 is 95.37 s. A run of 95.37 ties and is not saved,
    // while 95.36 (9536) beats it.
    slower->ghost.time = 9537;
    RecordGhostFrame(*slower);
    slower->cars.state[0].finished = 1;
    slower->cars.state[0].raceTime = 95.37;
    EXPECT_FALSE(ghost_to_save(*slower)) << "equal to the ghost's 95.37 s does not beat it";
    slower->cars.state[0].raceTime = 95.36;
    EXPECT_TRUE(ghost_to_save(*slower));

    auto other = time_trial();
    // With the third flag set, a finished run is refused whatever its time.
    ASSERT_TRUE(ghost_start(*other, true, false, true, 0, 0, {}, &problem));
    RecordGhostFrame(*other);
    other->cars.state[0].finished = 1;
    EXPECT_FALSE(ghost_to_save(*other)) << "a ghost of another track is never replaced";
}

TEST(GhostCar, TheGhostDrivesItsRecordingAndLeadsWhenAhead) {
    // Replay moves engine objects, so the engine and its object world must exist first.
    ASSERT_NE(engine_init(), nullptr);
    ASSERT_EQ(world_objects_init(51200, 51200, 20), 0);
    auto w = time_trial();
    std::vector<int32_t> body = textured(3);
    std::vector<int32_t> wheel = textured(1);
    CarModelSetup& m = w->cars.models[2];
    m.body = body.data();
    m.body_room = body.size();
    for (size_t i = 0; i < kCarWheelCount; ++i) {
        m.wheel[i] = wheel.data();
        m.wheel_room[i] = wheel.size();
    }
    std::vector<int16_t> frames(static_cast<size_t>(kGhostFrames) * kGhostFrameValues, 0);
    frames[0] = 500;
    frames[1] = 40;
    frames[2] = 700;
    // The heading π/2 is stored scaled by 1024, just as recording stores it.
    frames[4] = static_cast<int16_t>(1.5707963 * 1024);
    frames[6] = 12;
    std::string problem;
    ASSERT_TRUE(ghost_start(*w, true, true, false, 2, 6000, frames, &problem)) << problem;
    ReplayGhostFrame(*w);
    ASSERT_NE(w->ghost.body.object, nullptr);
    // Replay adds 25600 back to the recorded 500 and 700.
    EXPECT_EQ(w->ghost.body.object->x, 500 + 25600);
    EXPECT_EQ(w->ghost.body.object->z, 700 + 25600);
    EXPECT_EQ(w->ghost.body.b, 899);
    // With the player at section 3 and the ghost's frame at 12, the ghost leads. Moving the player
    // to 13 puts the player first.
    w->cars.state[0].section = 3;
    w->cars.state[0].lapQuarter = 1;
    ghost_position_check(*w);
    EXPECT_EQ(w->ghost.ghostPosition, 1);
    EXPECT_EQ(w->cars.state[0].position, 2);
    w->cars.state[0].section = 13;
    ghost_position_check(*w);
    EXPECT_EQ(w->cars.state[0].position, 1);
    engine_release();
}

// A recording that leaves the world (the file reader refuses such files; this one was made here):
// each of the ghost's five objects logs its failed move once a race, not once a frame.
TEST(GhostCar, ARecordingOffTheWorldIsLoggedOncePerObject) {
    // The temporary directory and working directory catch the log file that this test reads back.
    const test::TempDir dir;
    const test::ScopedCwd cwd(dir.path());
    ASSERT_NE(engine_init(), nullptr);
    ASSERT_EQ(world_objects_init(51200, 51200, 20), 0);
    auto w = time_trial();
    std::vector<int32_t> body = textured(3);
    std::vector<int32_t> wheel = textured(1);
    CarModelSetup& m = w->cars.models[0];
    m.body = body.data();
    m.body_room = body.size();
    for (size_t i = 0; i < kCarWheelCount; ++i) {
        m.wheel[i] = wheel.data();
        m.wheel_room[i] = wheel.size();
    }
    std::vector<int16_t> frames(static_cast<size_t>(kGhostFrames) * kGhostFrameValues, 0);
    for (size_t f = 0; f < static_cast<size_t>(kGhostFrames); ++f) {
        // An x of -30000 in every frame places the ghost off the world on each replay.
        frames[f * kGhostFrameValues] = -30000;
    }
    std::string problem;
    ASSERT_TRUE(ghost_start(*w, true, true, false, 0, 6000, frames, &problem)) << problem;
    log_set_to_file(true);
    log_open();
    // Fifty replays give just five log lines: one for the body and one for each of the four
    // wheels.
    for (int frame = 0; frame < 50; ++frame) {
        ReplayGhostFrame(*w);
    }
    log_close();
    log_set_to_file(false);
    EXPECT_EQ(test::read_file_bytes(dir.path() / kLogFileName),
              "FEL VID KX_MOVEOBJECT HANDLE GHOST\n"
              "FEL VID KX_MOVEOBJECT HANDLE GHOST WHEEL\nFEL VID KX_MOVEOBJECT HANDLE GHOST WHEEL\n"
              "FEL VID KX_MOVEOBJECT HANDLE GHOST WHEEL\nFEL VID KX_MOVEOBJECT HANDLE GHOST WHEEL\n");
    engine_release();
}

}  // namespace
}  // namespace zv
