#pragma once

// The computer drivers' minds: personality values per car and what a driver remembers between
// its decisions.
#include <array>
#include <cstdint>

#include "race/driver_record.h"

namespace zv {

struct RaceWorld;

struct DriverMind {
    double pace = 0;  // personality value x the difficulty's factor
    double spare = 0;
    double lookDamp = 0, topSpeed = 0, boldness = 0, avoidRange = 0;
    double unused = 0;
    double curveWeight = 0, slopeWeight = 0;
    int32_t spareInt = 0;
    int32_t lastThrottle = 0;
    double side = 0;  // >= 1 nearer end B of the gates, <= -1 nearer end A
    int32_t stuckClock = 0;
    int16_t route = 0;
    int16_t forcedRoute = 0;
    int32_t lastSection = 0;
    double forkDice = 0;
    double steer = 0;
};

// Nine values per car model, in the order pace, spare, lookDamp, topSpeed, boldness, avoidRange,
// curveWeight, slopeWeight, spareInt. Every model drives alike.
inline constexpr int kPersonalityValues = 9;
inline constexpr std::array<double, kPersonalityValues> kPersonality = {0.9, 0.8, 0.4, 0.6, 0.75, 0.5, 5.0, 0.6, 0.6};
inline constexpr std::array<double, 4> kPaceByDifficulty = {1.0, 0.7, 0.4, 0.4};

struct ComputerDrivers {
    std::array<DriverMind, kMaxCars> minds{};
    int32_t autodrive = 0;       // 1: car 0 takes a computer driver's inputs
    int32_t autodrive_wait = 0;  // units until car 0's next decision
};

// Car 0 under autodrive: the player's car, driven by a computer driver's inputs.
inline bool autodriven(const ComputerDrivers& ai, int32_t car) { return car == 0 && ai.autodrive != 0; }

// A fresh mind for every car of the race from the personality table, the difficulty and the
// avoid range the car set-up gave the car's model. Car 0 gets one too, for autodrive.
void fill_driver_minds(RaceWorld& world);

}  // namespace zv
