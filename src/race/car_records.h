#pragma once

// The car record and its planar rigid body, one each per car. The car set-up gives them their
// starting values; the physics moves them.
#include <array>
#include <cstdint>

#include "race/surface_grid.h"

namespace zv {

// Positions in world units (21.76 to a metre), y upward; angles in radians.
struct CarState {
    double x = 0, y = 0, z = 0;
    double rearX = 0, rearZ = 0, frontX = 0, frontZ = 0;
    double steerGain = 0;
    double swayX = 0, swayZ = 0, swayDampX = 0, swayDampZ = 0, swayLimitX = 0, swayLimitZ = 0;
    double heading = 0;  // [0, 2 pi)
    double travel = 0;
    double roll = 0, pitch = 0;
    double ground = 0, prevGround = 0;
    double airPitchRate = 0;
    double grip = 0;
    int32_t gear = 0;  // 0 reverse, 1, 2
    // Wheel probes in the car frame (x along the heading): 0 and 1 at the smallest x, 2 and 3 at
    // the largest; 0 and 3 on the side of smallest z.
    std::array<double, 4> wheelOffsetX{}, wheelOffsetZ{};
    int32_t section = 0, prevSection = 0, sectionTag = 0, lapSection = 0, lapQuarter = 0;
    int32_t position = 0;
    int32_t extraTorque = 0;
    double boostCharge = 0;
    int32_t boostMode = 0;
    double shownRoll = 0, shownPitch = 0;  // tenths of a degree
    double catchUp = 0;
    int32_t frontDist = 0, rearDist = 0;  // from the car position to its axles
    int32_t boxXMax = 0, boxXMin = 0, boxZMax = 0, boxZMin = 0;  // the body shape's extent
    int32_t autopilot = 0;

    // Motion and the wheels, moved by the physics.
    double dx = 0, vy = 0, dz = 0;  // vy: downward speed, y drops by it each tick
    double prevDx = 0, prevVy = 0, prevDz = 0;
    double rearDx = 0, rearDz = 0, frontDx = 0, frontDz = 0;
    double rearTrack = 0, rearSlip = 0, frontTrack = 0, frontSlip = 0;
    double steerWheel = 0;  // displayed steering angle, degrees
    double speedKmh = 0;
    std::array<int32_t, 4> wheelCode{-1, -1, -1, -1}, prevWheelCode{-1, -1, -1, -1};
    std::array<SurfaceHit, 4> wheelHit{};
    int32_t airborne = 0, inWater = 0, landing = 0;
    double rpm = 0;  // 0-100
    int32_t skidding = 0, skid = 0;
    int32_t stallPush = 0, stallTicks = 0;
    int32_t boostVoice = 0, boostDenyTicks = 0, boostTicks = 0, boostBurst = 0;
    int32_t flipTicks = 0, crushTicks = 0, crushed = 0, crushShown = 0;
    int32_t destroyed = 0, sunk = 0, lost = 0;  // the three ways a car is lost
    int32_t wallContact = 0;
    double catchUpClock = 0;
    int32_t throttleHigh = 0;
    int32_t offTrackTicks = 0;
    double lookAhead = 1;  // scale of the enlarged collision box
    int32_t halfProbe = 0, prevHalfProbe = 0;
    int32_t netEvent = 0, netHold = 0;
    // Pitch and roll the ground asks for, each followed at most 0.1 a tick.
    double targetPitch = 0, targetRoll = 0;
    // The inputs of the last ApplyControls, applied again on a recall.
    int32_t lastThrottle = 0, lastBrake = 0, lastSteer = 0, lastBoost = 0;
    // The race rules.
    int32_t finished = 0;
    int32_t laps = 0, finalPosition = 0;
    int32_t ticksInSection = 0;
    double raceTime = 0, lapTime = 0, lastLapTime = 0, lapStart = 0;  // seconds
    std::array<double, 4> lapTimes{};  // by lap number 1-3; entry 0 unused
    int32_t needsRestart = 0;
    double blow = 0;
    // The player's controls.
    int32_t steerInput = 0;   // keyboard steering: -100, 0 or 100
    int32_t boostButton = 0;  // 0 none, 1 pressed, 2 super boost
    int32_t prevBoostButton = 0;
    int32_t rearView = 0;     // 1 while the rear-view control is held
    // Loose objects: the car's motion per tick, its mass values and the last impulse.
    double objVx = 0, objVz = 0;
    float objMass = 0, objInertia = 0, objImpact = 0;
};

// Metres and seconds.
struct CarBody {
    double mass = 0, inertia = 0, restitution = 0;
    double frontLen = 0, rearLen = 0;  // axles from the centre
    double psi = 0, omega = 0;         // heading and yaw rate
    double px = 0, pz = 0, vx = 0, vz = 0;
    double u = 0, v = 0;
    int32_t sliding = 0;
    double delta = 0, pitch = 0, roll = 0;
    double muDrive = 0, muSide = 0;
    int32_t slideMode = 0;
    double drive = 0;
    double radius = 0;
    // Body corners in the car frame, in the wheel probes' order.
    std::array<double, 4> cornerX{}, cornerZ{};
    double maxDrive = 0, maxSide = 0;
    // Their world positions, plain and enlarged by the car's lookAhead.
    std::array<double, 4> worldCornerX{}, worldCornerZ{}, farCornerX{}, farCornerZ{};
    double contactX = 0, contactZ = 0;  // the last contact point
    double impact = 0;                  // normal speed of the last contact; the sounds clear it
};

}  // namespace zv
