#pragma once

// The chase camera of every car, the camera each race view shows (chase, rear view, the fixed
// cameras and the follow camera after the finish) and where the race is heard from then.
// Functions over the race world; the values are per drawn frame.
#include <array>
#include <cstdint>
#include <optional>

#include "race/car_math.h"
#include "race/driver_record.h"

namespace zv {

struct RaceWorld;

inline constexpr double kPostFinishUnits = 120.0;

struct ChaseCamera {
    double height = 0, yaw = 0, rearYaw = 0, lostPitch = 0, shake = 0;
    double basePitch = 420, pitchAdjust = 450;
    int32_t baseHeight = 400, distance = 400;
    int32_t focalX = 200, focalY = 164;
    double near = 25;
    double headingTenths = 0, rearHeadingTenths = 0;
    double backX = 0, backY = 0, backZ = 0;
    double aheadX = 0, aheadY = 0, aheadZ = 0;
    double aimHeading = 0, pitchSource = 0, rearAimHeading = 0;
    double heightOffset = 0;
};

enum CameraMode : int32_t { kCameraFixed0 = 0, kCameraFixed1 = 1, kCameraFixed2 = 2, kCameraFollow = 3 };

struct RaceCameras {
    std::array<ChaseCamera, kMaxCars> chase{};
    int32_t viewCar = 0;
    int32_t cameraMode = kCameraFixed0;
    double postFinishTimer = -1;  // 1/36-s units since the local players finished; -1 before
    int32_t watchSwitchCount = 0;
};

// What a view hands to the camera context.
struct ViewCamera {
    double x = 0, y = 0, z = 0;
    double pitch = 0, heading = 0;  // tenths of a degree
    int32_t focal_x = 200, focal_y = 164, near = 25;
    int32_t view_group = 0;
    int32_t car = 0;  // the car whose values were used
};

// One camera per car, behind it and high above; the cameras' other race-wide values reset.
void InitChaseCameras(RaceWorld& world);
// Sets the projection values of every camera (the race display, per resolution).
void set_camera_projection(RaceWorld& world, int32_t focal_x, int32_t focal_y, int32_t near);
// Once per drawn frame for every car.
void UpdateChaseCamera(RaceWorld& world, int32_t car);
// The camera of view 0 (player 1, or the car the follow camera watches) or view 1 (player 2).
ViewCamera SelectViewCamera(RaceWorld& world, int32_t view);

// Heading of the car's section (radians), as the camera aligns to it.
double section_heading(const RaceWorld& world, int32_t car);
// The placed object of the car's section (slot 1 on a negative section); -1 when none.
int32_t section_piece(const RaceWorld& world, int32_t section);
// The height the camera code `code` asks for; `pitch_term` for codes above 20.
double camera_height_target(int32_t code, double pitch_term);
// True once the spectator cameras take over: the local players have all finished and the
// post-finish timer has run 120 units.
bool spectating(const RaceWorld& world);
// The fixed camera's ground position while one is shown after the finish; the sound is heard from
// there instead of from the watched car.
std::optional<std::array<double, 2>> fixed_camera_listener(const RaceWorld& world);

}  // namespace zv
