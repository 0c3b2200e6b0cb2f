/*
 * Keeps a chase camera per car and turns it into the camera each race view shows. InitChaseCameras
 * resets all camera state. UpdateChaseCamera then eases yaw, pitch, height and distance once per
 * frame. SelectViewCamera picks chase, rear, fixed or follow views from that state and the
 * post-finish timer. Spectating begins only when every local player has finished and
 * postFinishTimer has reached 120. The fixed cameras then also serve as the sound listener.
 */
#include "race/cameras.h"

#include <cmath>
#include <cstdlib>

#include "game_facts.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr double kPitchPerRad = 114.59155902616439;  // 360 / pi

// Wraps by one turn at most, so inputs must lie within one turn of 0-3599. For example, -10
// becomes 3590 and 3700 becomes 100.
double wrap_tenths(double t) {
    if (t < 0) {
        t += 3600;
    }
    if (t > 3599) {
        t -= 3600;
    }
    return t;
}

// Eases `angle` an eighth of the way towards `aim` along the shorter turn.
double ease_angle(double angle, double aim) {
    // d is brought into -pi..pi to take the shorter way. For example, angle 0.1 and aim 6.2 give d
    // = -6.1 → 0.183, so the angle moves down through 0 towards 6.2. The result is then re-wrapped
    // into (0, 2pi].
    double d = angle - aim;
    if (d > kPi) {
        d -= kTwoPi;
    }
    if (d < -kPi) {
        d += kTwoPi;
    }
    angle -= d * 0.125;
    if (angle >= kTwoPi) {
        angle -= kTwoPi;
    } else if (angle <= 0) {
        angle += kTwoPi;
    }
    return angle;
}

// A negative section number names the same section as its absolute value. Anything past the
// chain's count gives null.
const TrackSection* section_of(const RaceWorld& world, int32_t section) {
    const int32_t s = std::abs(section);
    if (s >= world.track.chain.count) {
        return nullptr;
    }
    return &world.track.chain.sections[static_cast<size_t>(s)];
}

// With a single view only player 1 has to finish.
bool locals_finished(const RaceWorld& world) {
    const auto& cars = world.cars.state;
    if (cars[0].finished == 0) {
        return false;
    }
    return world.race.views < 2 || cars[1].finished != 0;
}

ViewCamera fixed_camera(const RaceWorld& world, int32_t index) {
    // Each track has three fixed cameras, indexed track * 3 + index. The height bobs 8 units with
    // race time.
    const FixedCamera& f = kFixedCameras[static_cast<size_t>(world.setup.track * 3 + index)];
    ViewCamera v;
    v.x = f.x;
    v.y = f.y + 8.0 * std::sin(world.race.raceUnits * 0.05);
    v.z = f.z;
    v.pitch = f.pitch * kTenthsPerRadian;
    v.heading = f.heading * kTenthsPerRadian;
    return v;
}

// Even a fixed camera takes its projection from a car's chase camera.
void use_car_projection(const RaceWorld& world, int32_t car, ViewCamera& v) {
    const ChaseCamera& cam = world.cameras.chase[static_cast<size_t>(car)];
    v.focal_x = cam.focalX;
    v.focal_y = cam.focalY;
    v.near = static_cast<int32_t>(cam.near);
    v.car = car;
}

// The rear view sits at the point ahead of the car and uses the rear heading, so it looks back at
// the car.
ViewCamera chase_view(const RaceWorld& world, int32_t car, bool rear) {
    const ChaseCamera& cam = world.cameras.chase[static_cast<size_t>(car)];
    ViewCamera v;
    v.x = rear ? cam.aheadX : cam.backX;
    v.z = rear ? cam.aheadZ : cam.backZ;
    v.y = cam.height + cam.shake;
    v.heading = rear ? cam.rearHeadingTenths : cam.headingTenths;
    v.pitch = cam.pitchAdjust + cam.basePitch + cam.lostPitch;
    return v;
}

// The follow camera's choice: the last car still racing in an elimination race, else the
// leading one; -1 when every car has finished.
int32_t follow_choice(const RaceWorld& world) {
    // In pursue races, cars at position 1 or better are skipped and the largest position number
    // wins. Otherwise the smallest wins. On a tie the earlier car is kept.
    const bool elimination = world.setup.race_mode == kRacePursue;
    int32_t best = -1;
    for (int32_t c = 0; c < world.cars.count; ++c) {
        const CarState& car = world.cars.state[static_cast<size_t>(c)];
        if (car.finished != 0 || (elimination && car.position <= 1)) {
            continue;
        }
        if (best < 0) {
            best = c;
            continue;
        }
        const int32_t held = world.cars.state[static_cast<size_t>(best)].position;
        if (elimination ? car.position > held : car.position < held) {
            best = c;
        }
    }
    return best;
}

}  // namespace

void InitChaseCameras(RaceWorld& world) {
    RaceCameras& cams = world.cameras;
    // Replacing the whole struct also resets viewCar, cameraMode, the post-finish timer (-1) and
    // the switch counter.
    cams = RaceCameras{};
    for (int32_t c = 0; c < world.cars.count; ++c) {
        const CarState& car = world.cars.state[static_cast<size_t>(c)];
        ChaseCamera& cam = cams.chase[static_cast<size_t>(c)];
        // Each camera starts 1400 above the car and 200 behind it along its heading.
        cam.height = car.y + 1400;
        cam.yaw = car.heading;
        cam.backX = car.x - std::cos(cam.yaw) * 200;
        cam.backY = car.y;
        cam.backZ = car.z - std::sin(cam.yaw) * 200;
        cam.aimHeading = car.heading;
        cam.pitchSource = car.pitch;
        // Headings are stored in tenths of a degree as 900 minus the yaw. For example, yaw 0 gives
        // 900.
        cam.headingTenths = wrap_tenths(900 - cam.yaw * kTenthsPerRadian);
        cam.rearHeadingTenths = wrap_tenths(900);
    }
}

void set_camera_projection(RaceWorld& world, int32_t focal_x, int32_t focal_y, int32_t near) {
    for (ChaseCamera& cam : world.cameras.chase) {
        cam.focalX = focal_x;
        cam.focalY = focal_y;
        cam.near = near;
    }
}

int32_t section_piece(const RaceWorld& world, int32_t section) {
    const TrackSection* s = section_of(world, section);
    if (s == nullptr) {
        return -1;
    }
    // Slot 1 is read on negative sections. Piece numbers outside 0..kMaxTrackObjects-1 give -1.
    const int32_t piece = s->piece[section < 0 ? 1 : 0];
    return piece >= 0 && piece < kMaxTrackObjects ? piece : -1;
}

double section_heading(const RaceWorld& world, int32_t car) {
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    const TrackSection* s = section_of(world, c.section);
    if (s == nullptr) {
        return 0;
    }
    // Tag 3 blends the section's two headings.
    if (c.sectionTag == 3) {
        return (s->heading[0] + s->heading[1]) * 0.5;
    }
    return s->heading[c.section < 0 ? 1 : 0];
}

// Codes 1-10 give -50 per step (code 4 → -200). Codes 11-20 give +50 per step above 10 (code 15 →
// 250). Above 20 the pitch term is used, and 0 or less gives 0.
double camera_height_target(int32_t code, double pitch_term) {
    if (code <= 0) {
        return 0;
    }
    if (code <= 10) {
        return -50.0 * code;
    }
    if (code <= 20) {
        return 50.0 * (code - 10);
    }
    return pitch_term;
}

void UpdateChaseCamera(RaceWorld& world, int32_t car_index) {
    const CarState& car = world.cars.state[static_cast<size_t>(car_index)];
    ChaseCamera& cam = world.cameras.chase[static_cast<size_t>(car_index)];
    // Divisor of the easings below: 25 during the start countdown makes the camera slower than the
    // normal 10.
    const double D = world.race.startCountdown >= 0 ? 25.0 : 10.0;
    // The anchor points follow the car only while it races or runs on autopilot. After a finish
    // without autopilot they stay put. Pitch is not taken while the car flips.
    if (car.finished == 0 || car.autopilot != 0) {
        const double half = cam.distance * 0.5;
        cam.backX = car.x - std::cos(cam.yaw) * half;
        cam.backY = car.y;
        cam.backZ = car.z - std::sin(cam.yaw) * half;
        cam.aimHeading = car.heading;
        if (car.flipTicks == 0) {
            cam.pitchSource = car.pitch;
        }
        cam.aheadX = car.x + std::cos(cam.yaw) * half;
        cam.aheadY = car.y;
        cam.aheadZ = car.z + std::sin(cam.yaw) * half;
        cam.rearAimHeading = car.heading + kPi;
    }
    // While the car is destroyed, sunk or lost, lostPitch closes 1/30 of its gap to 150 each
    // frame. Otherwise it decays 2% per frame.
    if (car.destroyed != 0 || car.sunk != 0 || car.lost != 0) {
        cam.lostPitch += (150 - cam.lostPitch) / 30;
    } else {
        cam.lostPitch *= 0.98;
    }
    cam.yaw = ease_angle(cam.yaw, cam.aimHeading);
    cam.headingTenths = wrap_tenths(900 - cam.yaw * kTenthsPerRadian);
    cam.rearYaw = ease_angle(cam.rearYaw, cam.rearAimHeading);
    cam.rearHeadingTenths = wrap_tenths(900 - cam.rearYaw * kTenthsPerRadian);
    // a runs 0-100: 100 when the camera is aligned with or opposite the section heading, 0 at
    // right angles, 50 at 45°. It is 0 once finished.
    const double a = car.finished == 0 ? (std::cos(2 * (cam.yaw - section_heading(world, car_index))) + 1) * 50 : 0.0;
    const double p = car.lost != 0 ? 0.0 : cam.pitchSource * kPitchPerRad;
    cam.pitchAdjust += ((cam.height - cam.baseHeight - cam.backY) * 0.5 + 3 * a + p - cam.pitchAdjust) / D;
    const int32_t piece = section_piece(world, car.section);
    const int32_t code = piece >= 0 ? world.track.piece_values[static_cast<size_t>(piece)].camera_code : 0;
    const double target = camera_height_target(code, p);
    // The offset moves by speedKmh / 3 per frame towards the code's target. For example, 90 km/h
    // moves it 30, and a stopped car leaves it unchanged.
    if (cam.heightOffset < target) {
        cam.heightOffset += car.speedKmh / 3;
    }
    if (cam.heightOffset > target) {
        cam.heightOffset -= car.speedKmh / 3;
    }
    cam.height += (cam.baseHeight + 2 * a + cam.backY - cam.heightOffset - cam.height) / D;
    // The camera never sits lower than 200 above the car's back point.
    if (cam.height < cam.backY + 200) {
        cam.height = cam.backY + 200;
    }
    // Closes 10% of the gap to 400 - 2a, truncated to an integer. For example, 400 with a = 100
    // gives 380.
    cam.distance = static_cast<int32_t>(cam.distance + (400 - 2 * a - cam.distance) * 0.1);
}

bool spectating(const RaceWorld& world) {
    return world.cameras.postFinishTimer >= kPostFinishUnits && locals_finished(world);
}

ViewCamera SelectViewCamera(RaceWorld& world, int32_t view) {
    RaceCameras& cams = world.cameras;
    // View 1 always shows car 1.
    const int32_t player = view == 0 ? cams.viewCar : 1;
    ViewCamera v;
    if (!spectating(world)) {
        v = chase_view(world, player, world.cars.state[static_cast<size_t>(player)].rearView == 1);
        use_car_projection(world, player, v);
    } else if (cams.cameraMode != kCameraFollow) {
        // Fixed camera 0..2 is taken from cameraMode for view 0. View 1 always uses camera 0.
        v = fixed_camera(world, view == 0 ? cams.cameraMode : 0);
        use_car_projection(world, view == 0 ? cams.viewCar : 1, v);
    } else {
        const int32_t choice = follow_choice(world);
        // With no car left to follow, the mode falls back to fixed camera 0 and viewCar resets.
        if (choice < 0) {
            cams.cameraMode = kCameraFixed0;
            cams.viewCar = 0;
            v = fixed_camera(world, 0);
            use_car_projection(world, view == 0 ? 0 : 1, v);
        } else if (view == 0) {
            if (choice == cams.viewCar) {
                cams.watchSwitchCount = 0;
            } else if (++cams.watchSwitchCount > 20) {
                cams.viewCar = choice;
                cams.watchSwitchCount = 0;  // the next switch waits its 21 frames
            }
            v = chase_view(world, cams.viewCar, true);
            use_car_projection(world, cams.viewCar, v);
        } else {
            v = chase_view(world, 1, world.cars.state[1].rearView == 1);
            use_car_projection(world, 1, v);
        }
    }
    // The view group is set only until the post-finish timer reaches 120 units. After that the
    // default 0 stays.
    if (cams.postFinishTimer < kPostFinishUnits) {
        const int32_t car = view == 0 ? cams.viewCar : 1;
        const int32_t piece = section_piece(world, world.cars.state[static_cast<size_t>(car)].section);
        v.view_group = piece >= 0 ? world.track.piece_values[static_cast<size_t>(piece)].view_group : 0;
    }
    return v;
}

std::optional<std::array<double, 2>> fixed_camera_listener(const RaceWorld& world) {
    if (!spectating(world) || world.cameras.cameraMode == kCameraFollow) {
        return std::nullopt;
    }
    // Same table index as fixed_camera, so sound and picture come from one camera.
    const FixedCamera& f = kFixedCameras[static_cast<size_t>(world.setup.track * 3 + world.cameras.cameraMode)];
    return std::array<double, 2>{f.x, f.z};
}

}  // namespace zv
