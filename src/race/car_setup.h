#pragma once

// Car set-up: the computer drivers' cars, every car model measured from the car meshes, torque
// curves, each car's wheel copies, shadow and mast, the starting grid and the car and body
// records. Pure functions over the loaded car files; a failure comes back as its log text and
// exit status for the loader.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/car_layout.h"
#include "game_facts.h"
#include "race/car_records.h"
#include "race/driver_record.h"
#include "race/torque_curves.h"

namespace zv {

struct RaceWorld;

inline constexpr std::array<int32_t, kCarModelCount> kCarMassKg = {500, 570, 750, 570, 600, 1000,
                                                                   1000, 500, 1000, 600, 500};
// Models of the computer cars by difficulty row (2 and 3 share one) and computer-car number.
inline constexpr std::array<std::array<int32_t, 10>, 3> kComputerCarModels = {{
    {1, 3, 5, 0, 2, 6, 9, 4, 7, 8},
    {6, 1, 4, 8, 7, 3, 9, 0, 5, 2},
    {9, 6, 1, 3, 5, 4, 7, 0, 8, 2},
}};
// Column of a car model in the per-difficulty tables of the computer cars.
inline constexpr std::array<int32_t, kCarModelCount> kComputerModelColumn = {8, 3, 10, 5, 4, 6, 2, 7, 9, 1, 0};
inline constexpr std::array<std::array<int32_t, kCarModelCount>, 4> kComputerExtraTorque = {{
    {0, -8, -3, -6, -9, -6, -4, -7, -13, -7, -16},
    {0, -1, 3, 1, -3, -2, 5, -3, -5, 0, -5},
    {0, 6, 8, 7, 7, 6, 8, 5, 2, 7, 0},
    {0, 9, 10, 9, 10, 8, 12, 7, 7, 10, 4},
}};
inline constexpr std::array<const char*, kCarModelCount> kComputerDriverNames = {
    "COO", "BAN", "VAC", "ENF", "RED", "BUS", "MON", "BUG", "SMO", "VEG", "KDR"};
// The computer drivers' personality value the set-up overrides per model.
inline constexpr double kDefaultAvoidRange = 0.5;

struct WheelInfo {
    int32_t vertices = 0;
    int32_t maxZ = 0;       // |largest vertex z| of the wheel shape
    int32_t halfTrack = 0;  // |pivot z|
};

struct CarModelSetup {
    int32_t* body = nullptr;  // in the car mesh, adjusted to stand on y = 0
    std::array<const int32_t*, kCarWheelCount> wheel{};
    size_t body_room = 0;  // words from the body shape to the end of the car mesh
    std::array<size_t, kCarWheelCount> wheel_room{};
    std::array<int32_t, kCarWheelCount> pivotX{}, pivotZ{};
    std::array<WheelInfo, kCarWheelCount> wheel_info{};
    int32_t front_axle = 0, rear_axle = 0;
    int32_t xmin = 0, xmax = 0, zmin = 0, zmax = 0;  // of the body shape
    std::array<TorqueCurve, kGears> torque{};
};

inline constexpr int32_t kShadowWords = 2 + 3 * 4 + 2 * 5 + 1;
inline constexpr int32_t kMastWords = 2 + 3 * 4 + 3 * 4 + 9 + 1;
inline constexpr int32_t kMastModel = 7;

struct RaceCars {
    int32_t count = 0;
    std::array<CarModelSetup, kCarModelCount> models{};
    std::array<CarState, kMaxCars> state{};
    std::array<CarBody, kMaxCars> body{};
    // Each car's wheels, moved to their places on the car (shapes in the mesh word format).
    std::array<std::array<std::array<int32_t, kWheelShapeWordLimit>, kCarWheelCount>, kMaxCars> wheels{};
    std::array<std::array<int32_t, kShadowWords>, kMaxCars> shadow{};
    std::array<std::array<int32_t, kMastWords>, kMaxCars> mast{};  // cars of model 7
    // Each car's own body mesh buffer: its flattened copy while it is crushed.
    std::array<std::array<int32_t, kCarBodyShapeWordLimit>, kMaxCars> flat{};
    std::array<double, kCarModelCount> avoidRange{};
};

// The loaded car files: CARS.PLC and CARS.MSH as checked word arrays.
struct CarFiles {
    int32_t* placements = nullptr;
    int32_t* mesh = nullptr;
    size_t mesh_words = 0;
};

// A set-up failure: the log line and the exit status.
struct CarSetupResult {
    int32_t status = 0;  // 0 success
    std::string text;
    bool ok() const { return status == 0; }
};

// Computer drivers get their cars (a model a human drives is replaced from column 5 on), names,
// extra torque and avoid range.
void AssignComputerCars(RaceWorld& world);

// Sets up every car of world.setup.car_count from the driver records, the grid table and section 0
// of the track (BuildSectionChain first). `tall_cars` makes every car three times as tall; the
// sprite scales size the mast's picture (the race view's two resolution scale values).
CarSetupResult SetUpCars(RaceWorld& world, const CarFiles& files, bool tall_cars, int32_t sprite_scale_x,
                         int32_t sprite_scale_y);
// Sizes the mast pictures of the model-7 cars again (the display's resolution changed).
void set_mast_scale(RaceWorld& world, int32_t sprite_scale_x, int32_t sprite_scale_y);

}  // namespace zv
