// The chase cameras and the spectator cameras after the finish, on a small straight track.
#include <gtest/gtest.h>

#include <cmath>

#include "game_facts.h"
#include "race/cameras.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Sections 0-9 heading along +x (heading 0), piece i for section i; three cars standing on
// section 2.
struct CameraFixture : ::testing::Test {
    RaceWorld world;
    // Cars 0, 1 and 2 stand 100 apart in x at z 25000, all on section 2, with race positions 1, 2
    // and 3.
    void SetUp() override {
        world.track.chain.count = 10;
        for (int32_t i = 0; i < 10; ++i) {
            world.track.chain.sections[static_cast<size_t>(i)].piece = {i, kSlotEmpty};
            world.track.chain.sections[static_cast<size_t>(i)].heading = {0.0, -1.0};
        }
        world.cars.count = 3;
        for (int32_t c = 0; c < 3; ++c) {
            CarState& car = world.cars.state[static_cast<size_t>(c)];
            car.x = 25000 + 100 * c;
            car.z = 25000;
            car.section = 2;
            car.position = c + 1;
        }
        InitChaseCameras(world);
    }
    ChaseCamera& cam(int32_t c = 0) { return world.cameras.chase[static_cast<size_t>(c)]; }
    // Repeated updates for car 0 let the camera's gradually moving distance and height reach their
    // targets.
    void settle(int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            UpdateChaseCamera(world, 0);
        }
    }
    // Car 0 finishes, and watchSwitchCount is already far past the switch delay, so the first
    // follow switch happens at once.
    void finish_locals() {
        world.cars.state[0].finished = 1;
        world.cameras.cameraMode = kCameraFollow;
        world.cameras.watchSwitchCount = 100;
        world.cameras.postFinishTimer = kPostFinishUnits;
    }
};

TEST_F(CameraFixture, AlignedEitherWayAlongTheTrackSettlesCloseAndHigh) {
    for (double heading : {0.0, kPi}) {
        // SetUp is rerun by hand so that each heading starts from the same track and cars.
        SetUp();
        world.cars.state[0].heading = heading;
        InitChaseCameras(world);
        settle(400);
        // a = 100: distance 200, height baseHeight + 2a = 600 above the car.
        EXPECT_NEAR(cam().distance, 200, 10) << heading;
        EXPECT_NEAR(cam().height, 600, 1) << heading;
    }
    SetUp();
    world.cars.state[0].heading = kPi / 2;  // across the track: a = 0
    InitChaseCameras(world);
    settle(400);
    // With a = 0 both terms vanish: the distance is 400 and the height is the base 400. At a = 100
    // the distance shrinks by 2a to 200 and the height grows by 2a to 600.
    EXPECT_NEAR(cam().distance, 400, 1);
    EXPECT_NEAR(cam().height, 400, 1);
}

TEST_F(CameraFixture, HeightTargetsOfTheCameraCodes) {
    EXPECT_EQ(camera_height_target(0, 77), 0);
    EXPECT_EQ(camera_height_target(4, 77), -200);
    EXPECT_EQ(camera_height_target(15, 77), 250);
    // Codes map to fixed offsets, except 25, which returns its second argument.
    EXPECT_EQ(camera_height_target(25, 77), 77);  // the pitch term, not 0
}

TEST_F(CameraFixture, HeightOffsetMovesWithSpeedOnlyAndReachesCode25sPitchTerm) {
    // Piece 2 is the piece under the car, since section 2 uses piece 2.
    world.track.piece_values[2].camera_code = 5;  // target -250
    settle(50);
    // At zero speed the offset stays at 0 despite its target of -250.
    EXPECT_EQ(cam().heightOffset, 0);  // standing: frozen
    world.cars.state[0].speedKmh = 30;
    UpdateChaseCamera(world, 0);
    // One update at 30 km/h moves the offset a step of 10 toward -250.
    EXPECT_EQ(cam().heightOffset, -10);
    world.track.piece_values[2].camera_code = 25;
    world.cars.state[0].pitch = 0.5;  // pitch term 57.3
    settle(20);
    EXPECT_NEAR(cam().heightOffset, 57.3, 10.0);
}

TEST_F(CameraFixture, RearViewSwitchesAtOnce) {
    world.cars.state[0].heading = 0.3;
    settle(30);
    world.cars.state[0].rearView = 1;
    // The rear view takes the ahead point and rear heading in the same frame, with no blend.
    const ViewCamera v = SelectViewCamera(world, 0);
    EXPECT_EQ(v.x, cam().aheadX);
    EXPECT_EQ(v.z, cam().aheadZ);
    EXPECT_EQ(v.heading, cam().rearHeadingTenths);
    EXPECT_GT(cam().aheadX, world.cars.state[0].x);  // in front of the car
}

TEST_F(CameraFixture, FollowCameraSwitchesAfter21FramesThenFallsBackToFixedCamera0) {
    finish_locals();
    world.cars.state[1].finished = 1;  // car 2 leads the cars still racing
    // Cars 0 and 1 are finished, so car 2, in position 3, leads the cars still racing.
    SelectViewCamera(world, 0);
    EXPECT_EQ(world.cameras.viewCar, 2);  // the first switch is immediate
    world.cars.state[2].position = 3;
    world.cars.state[1].finished = 0;
    world.cars.state[1].position = 2;  // now car 1 leads
    // For 20 frames the view keeps car 2 despite the new leader, and the 21st frame switches.
    for (int32_t f = 0; f < 20; ++f) {
        SelectViewCamera(world, 0);
        ASSERT_EQ(world.cameras.viewCar, 2) << f;
    }
    SelectViewCamera(world, 0);
    EXPECT_EQ(world.cameras.viewCar, 1);
    // With every car finished there is nobody left to follow. The mode falls back to fixed camera
    // 0, the view car to 0, and a listener appears at that camera.
    world.cars.state[1].finished = world.cars.state[2].finished = 1;
    const ViewCamera v = SelectViewCamera(world, 0);
    EXPECT_EQ(world.cameras.cameraMode, kCameraFixed0);
    EXPECT_EQ(world.cameras.viewCar, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(v.x), kFixedCameras[0].x);
    EXPECT_TRUE(fixed_camera_listener(world).has_value());
}

TEST_F(CameraFixture, EliminationFollowCameraWatchesTheLastCar) {
    world.setup.race_mode = kRacePursue;
    finish_locals();
    // In the plain mode car 1, in position 2, would lead the racing cars. In pursuit the
    // last-placed car 2, in position 3, is watched instead.
    SelectViewCamera(world, 0);
    EXPECT_EQ(world.cameras.viewCar, 2);
}

TEST_F(CameraFixture, ChaseViewUntilThePostFinishTimerRuns120) {
    finish_locals();
    // A timer of 100 keeps the chase camera's back point, and no fixed-camera listener appears.
    world.cameras.postFinishTimer = 100;
    const ViewCamera v = SelectViewCamera(world, 0);
    EXPECT_EQ(v.x, cam().backX);
    EXPECT_FALSE(fixed_camera_listener(world).has_value());
}

}  // namespace
}  // namespace zv
