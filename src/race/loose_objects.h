#pragma once

// Loose objects: crates, barrels and cones by the road that a car knocks away. A resting object
// waits for a car's wheels to touch its square; a knocked one flies, bounces off the ground and
// comes to rest again, and can be knocked once more.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/world.h"

namespace zv {

struct RaceWorld;

inline constexpr double kLooseHalfSize = 30.0;  // the square a car's wheels must touch
inline constexpr double kLooseKnockHeard = 10.0;  // impact above which a hit knocks audibly

struct LooseObject {
    int32_t kind = 0;
    ObjectHandle* handle = nullptr;  // the level's world object
    int32_t flying = 0;
    double x = 0, y = 0, z = 0;  // world units, y upward
    double vx = 0, vy = 0, vz = 0;  // per object tick, vy upward
    std::array<double, 3> angle{};  // tenths of a degree, 0-3599
    std::array<double, 3> spin{};
    float mass = 0, inertia = 0;
    float particleCounter = 0;
    int32_t particlePeriod = 0;
    bool move_reported = false;  // a failed move of its world object was logged this race
};

struct LooseObjects {
    std::vector<LooseObject> list;
};

// A loose object of `kind` (a row of the loose kinds' table) for the level's object at the
// handle's place, resting.
LooseObject make_loose_object(int32_t kind, ObjectHandle* handle);

// Each car's motion per object tick as the loose objects see it: the mean of its front and rear
// point motion over the two race ticks of an object tick. Once per frame, before the race step.
void refresh_car_object_motion(RaceWorld& world);

// Each car's mass and turning inertia as a knock sees them, from its body. Once the cars are set up.
void set_car_object_mass(RaceWorld& world);

// One object tick of every loose object: knocks by the cars' wheels, flight, bounces, the move of
// its world object ("FEL VID KX_MOVEOBJECT COLLISION OBJECT" the first time it fails in a race)
// and the particles of a smouldering one.
void MoveLooseObjects(RaceWorld& world);

}  // namespace zv
