// Car set-up on car files made here: the computer drivers' cars, the grid, the measured bodies and
// wheels, the wheel-size limit, the missing parts, and the torque curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/car_layout.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr double kPi = 3.141592653589793;

// Every model: a body box x -60..80, heights -40..10 (downward), z -30..30, at (1000 m, 5, 0);
// four wheels of four vertices and one textured face, pivots (55, -35), (55, 35), (-45, 35),
// (-45, -35).
struct CarFilesFixture {
    // Word 0 counts the placement records and each record after it takes five words (shape offset,
    // kind, x, y, z); place() adds the record and bumps the count.
    std::vector<int32_t> placements{0};
    // Shapes are laid out one after another: a vertex count, a face count, three words per vertex,
    // then eleven words per face.
    std::vector<int32_t> mesh;
    int32_t wheel_vertices = 4;
    // Kinds that place() drops, so a case can leave a body or a wheel out of the files.
    std::vector<int32_t> skip_kinds;

    // Returns the word offset where the shape starts. Example: the body box of 8 vertices and 1
    // face takes 2 + 24 + 11 = 37 words.
    int32_t add_shape(const std::vector<std::array<int32_t, 3>>& vertices, int32_t faces) {
        const int32_t at = static_cast<int32_t>(mesh.size());
        mesh.push_back(static_cast<int32_t>(vertices.size()));
        mesh.push_back(faces);
        for (const auto& v : vertices) {
            mesh.insert(mesh.end(), v.begin(), v.end());
        }
        for (int32_t f = 0; f < faces; ++f) {
            mesh.insert(mesh.end(), {17, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0});
        }
        return at;
    }
    // A skipped kind leaves no record at all, and the count in word 0 stays right.
    void place(int32_t shape, int32_t kind, int32_t x, int32_t y, int32_t z) {
        if (std::find(skip_kinds.begin(), skip_kinds.end(), kind) != skip_kinds.end()) {
            return;
        }
        placements.insert(placements.end(), {shape, kind, x, y, z});
        ++placements[0];
    }
    // Appends to mesh and placements on every call, so each fixture is built once.
    CarFiles build() {
        const std::array<std::array<int32_t, 2>, 4> pivots = {{{55, -35}, {55, 35}, {-45, 35}, {-45, -35}}};
        for (int32_t m = 0; m < kCarModelCount; ++m) {
            std::vector<std::array<int32_t, 3>> box;
            for (int32_t x : {-60, 80}) {
                for (int32_t y : {-40, 10}) {
                    for (int32_t z : {-30, 30}) {
                        box.push_back({x, y, z});
                    }
                }
            }
            // Models stand 1000 apart along x, so model m's parts all sit near x = 1000 * m.
            place(add_shape(box, 1), car_body_kind(m), 1000 * m, 5, 0);
            for (int32_t w = 0; w < kCarWheelCount; ++w) {
                // Only vertices 1 and 2 are non-zero; the wheel_vertices setting lets a case grow
                // the shape. With 169 vertices a wheel shape is 2 + 3 * 169 + 11 = 520 words; with
                // 170 it is 523.
                std::vector<std::array<int32_t, 3>> wheel(static_cast<size_t>(wheel_vertices), {0, 0, 0});
                wheel[1] = {10, 0, 7};
                wheel[2] = {0, 10, -7};
                // A wheel's placement is its model's origin plus its pivot, so set-up can take the
                // pivot back out of the position.
                place(add_shape(wheel, 1), car_wheel_kind(m, w), 1000 * m + pivots[static_cast<size_t>(w)][0], 5,
                      pivots[static_cast<size_t>(w)][1]);
            }
        }
        // The returned pointers point into this fixture's vectors, which must outlive the CarFiles
        // and not grow after build().
        return {placements.data(), mesh.data(), mesh.size()};
    }
};

// Driver records, car count and difficulty come from the list in order, and grid slot c is car c
// until a test overrides it.
std::unique_ptr<RaceWorld> race(const std::vector<std::pair<DriverKind, int32_t>>& drivers, Difficulty d = kNovice) {
    auto world = std::make_unique<RaceWorld>();
    world->setup.car_count = static_cast<int32_t>(drivers.size());
    world->setup.difficulty = d;
    for (size_t c = 0; c < drivers.size(); ++c) {
        world->drivers.records[c].driver_type = drivers[c].first;
        world->drivers.records[c].car_model = drivers[c].second;
        world->drivers.grid[c] = static_cast<int32_t>(c);
    }
    world->track.start_position = {30000, 100, 20000};
    // Car headings come out a quarter turn less than this: pi / 2 gives 0 and pi gives pi / 2.
    world->track.start_heading = kPi / 2;  // the grid faces +x
    world->track.chain.count = 200;
    return world;
}

// The model each car drives, in car order, read after set-up has rewritten the computer drivers'
// records.
std::vector<int32_t> models_of(const RaceWorld& w) {
    std::vector<int32_t> out;
    for (int32_t c = 0; c < w.setup.car_count; ++c) {
        out.push_back(w.drivers.records[static_cast<size_t>(c)].car_model);
    }
    return out;
}

TEST(CarSetup, ComputerCarsTakeTheirRowAndReplaceModelsHumansDrive) {
    // Humans on models 1 and 3 at difficulty 0: columns 0 and 1 give way to columns 5 and 6.
    auto w = race({{kDriverLocal, 1}, {kDriverLocal, 3}, {kDriverComputer, 0}, {kDriverComputer, 0},
                   {kDriverComputer, 0}, {kDriverComputer, 0}, {kDriverComputer, 0}, {kDriverComputer, 0}});
    AssignComputerCars(*w);
    // Cars 2 and 7 both end up on model 6, so two computer cars can share a model.
    EXPECT_EQ(models_of(*w), (std::vector<int32_t>{1, 3, 6, 9, 5, 0, 2, 6}));
    EXPECT_STREQ(w->drivers.records[2].name.data(), "MON");
    EXPECT_STREQ(w->drivers.records[3].name.data(), "VEG");
    EXPECT_EQ(w->cars.state[0].extraTorque, 0);
    EXPECT_EQ(w->cars.state[2].extraTorque, -3) << "model 6 is column 2 of row 0";
    EXPECT_EQ(w->cars.state[3].extraTorque, -8) << "model 9 is column 1 of row 0";
    // avoidRange is indexed by model, not by car.
    EXPECT_DOUBLE_EQ(w->cars.avoidRange[6], 0.4);
    EXPECT_DOUBLE_EQ(w->cars.avoidRange[1], 0.5) << "a model only humans drive keeps its value";

    // Humans (local and network) on the models of columns 5-9 and on the first computer car's
    // model: its row has no column left, so it takes model 0, the first model nobody drives; the
    // second keeps its own column.
    auto full = race({{kDriverLocal, 1}, {kDriverNetwork, 6}, {kDriverNetwork, 9}, {kDriverNetwork, 4},
                      {kDriverNetwork, 7}, {kDriverNetwork, 8}, {kDriverComputer, 0}, {kDriverComputer, 0}});
    AssignComputerCars(*full);
    EXPECT_EQ(models_of(*full), (std::vector<int32_t>{1, 6, 9, 4, 7, 8, 0, 3}));
}

TEST(CarSetup, TheGridStandsBehindTheStartPieceInTwoColumns) {
    CarFilesFixture files;
    const CarFiles f = files.build();
    auto one = race({{kDriverLocal, 2}});
    // A single car stands 200 behind the start along the heading, with no column offset on z.
    ASSERT_TRUE(SetUpCars(*one, f, false, 1, 1).ok());
    const CarState& solo = one->cars.state[0];
    EXPECT_DOUBLE_EQ(solo.x, 30000 - 200);
    EXPECT_NEAR(solo.z, 20000, 1e-9);
    EXPECT_DOUBLE_EQ(solo.y, 140);
    EXPECT_DOUBLE_EQ(solo.heading, 0);

    auto three = race({{kDriverLocal, 2}, {kDriverComputer, 0}, {kDriverComputer, 0}});
    // Car c takes grid slot grid[c]: car 1 takes slot 0, car 2 slot 1 and car 0 slot 2.
    three->drivers.grid = {2, 0, 1};
    ASSERT_TRUE(SetUpCars(*three, f, false, 1, 1).ok());
    struct Want {
        double x, z;
    };
    // Slots 0 and 1 share the first row 200 back, at z + 60 and z - 60; slot 2 opens the next row
    // 180 further back.
    const Want want[] = {{30000 - 380, 20000 + 60}, {30000 - 200, 20000 + 60}, {30000 - 200, 20000 - 60}};
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(three->cars.state[c].x, want[c].x, 1e-9) << c;
        EXPECT_NEAR(three->cars.state[c].z, want[c].z, 1e-9) << c;
        EXPECT_DOUBLE_EQ(three->cars.state[c].y, 130) << c;
        EXPECT_EQ(three->cars.state[c].position, three->drivers.grid[c]);
        // The same factor scales the front and rear lengths in the next test.
        EXPECT_DOUBLE_EQ(three->cars.body[c].px, three->cars.state[c].x * 0.04596);
    }
    // Facing +z instead (start heading pi): the columns turn with it.
    three->track.start_heading = kPi;
    // A second SetUpCars on the same world places the cars afresh.
    ASSERT_TRUE(SetUpCars(*three, f, false, 1, 1).ok());
    EXPECT_NEAR(three->cars.state[1].x, 30000 - 60, 1e-9);
    EXPECT_NEAR(three->cars.state[1].z, 20000 - 200, 1e-9);
    EXPECT_NEAR(three->cars.state[1].heading, kPi / 2, 1e-12);
    EXPECT_EQ(three->cars.state[0].lapQuarter, 0);
}

TEST(CarSetup, CarsAreMeasuredFromTheirShapesAndStandOnTheGround) {
    for (const bool tall : {false, true}) {
        CarFilesFixture files;
        const CarFiles f = files.build();
        auto w = race({{kDriverLocal, 7}, {kDriverComputer, 0}});
        ASSERT_TRUE(SetUpCars(*w, f, tall, 3, 4).ok());
        const CarModelSetup& m = w->cars.models[7];
        // y grows downward, so the lowest point is the largest y and the highest the smallest.
        int32_t lowest = -100000, highest = 100000;
        for (int32_t k = 0; k < m.body[0]; ++k) {
            lowest = std::max(lowest, m.body[3 + 3 * k]);
            highest = std::min(highest, m.body[3 + 3 * k]);
        }
        // The box spans 50 in height (-40 to 10); lifted so its bottom is at 0, its top is -50,
        // and the tall flag makes that -150.
        EXPECT_EQ(lowest, 0) << "the lowest point stands on y = 0";
        EXPECT_EQ(highest, tall ? -150 : -50) << "three times as tall with the flag";
        // Axle distances are the pivots' x sizes, 55 and 45; maxZ is wheel vertex 1's z of 7, and
        // halfTrack is the pivots' z of 35.
        EXPECT_EQ(m.front_axle, 55);
        EXPECT_EQ(m.rear_axle, 45);
        EXPECT_EQ(m.wheel_info[1].vertices, 4);
        EXPECT_EQ(m.wheel_info[1].maxZ, 7);
        EXPECT_EQ(m.wheel_info[1].halfTrack, 35);
        const CarState& car = w->cars.state[0];
        EXPECT_EQ(car.frontDist, 55);
        EXPECT_EQ(car.rearDist, 45);
        EXPECT_EQ((std::array<int32_t, 4>{car.boxXMin, car.boxXMax, car.boxZMin, car.boxZMax}),
                  (std::array<int32_t, 4>{-60, 80, -30, 30}));
        // The offsets are the box corners stretched by 1.1, in the order back, back, front, front
        // on x.
        EXPECT_EQ(car.wheelOffsetX, (std::array<double, 4>{1.1 * -60, 1.1 * -60, 1.1 * 80, 1.1 * 80}));
        EXPECT_EQ(car.wheelOffsetZ, (std::array<double, 4>{1.1 * -30, 1.1 * 30, 1.1 * 30, 1.1 * -30}));
        EXPECT_NEAR(w->cars.body[0].cornerX[2], 80 * 0.050556, 1e-12);
        // The front and rear lengths take different multipliers, 1.5 and 2.
        EXPECT_DOUBLE_EQ(w->cars.body[0].frontLen, 55 * 0.04596 * 1.5);
        EXPECT_DOUBLE_EQ(w->cars.body[0].rearLen, 45 * 0.04596 * 2);
        EXPECT_DOUBLE_EQ(w->cars.body[0].mass, 500);
        // Wheel 1's copy sits at its pivot.
        const auto& wheel = w->cars.wheels[0][1];
        // Words 5 to 7 hold vertex 1, (10, 0, 7), which wheel 1's pivot (55, 35) moves to (65, 0,
        // 42).
        EXPECT_EQ((std::array<int32_t, 3>{wheel[5], wheel[6], wheel[7]}), (std::array<int32_t, 3>{65, 0, 42}));
        // The shadow under the box, and model 7's mast with its picture sized by the scales.
        const auto& shadow = w->cars.shadow[0];
        // The shadow uses the same header as a mesh: 4 vertices and 2 faces, its first vertex a
        // box corner at ground height, and its faces starting at word 2 + 4 * 3 = 14.
        EXPECT_EQ((std::vector<int32_t>(shadow.begin(), shadow.begin() + 5)), (std::vector<int32_t>{4, 2, 80, 0, 30}));
        EXPECT_EQ((std::vector<int32_t>(shadow.begin() + 14, shadow.end())),
                  (std::vector<int32_t>{20, 0, 1, 3, 40, 20, 0, 3, 2, 40, 0}));
        const auto& mast = w->cars.mast[0];
        EXPECT_EQ((std::vector<int32_t>(mast.end() - 10, mast.end())),
                  (std::vector<int32_t>{7, 3, 0, 0x7500, 0x1F00, 0x9400, 0, 150, 200, 0}));
        EXPECT_EQ(w->cars.mast[1][0], 0) << "other models have no mast";
        EXPECT_DOUBLE_EQ(car.boostCharge, 100);
        EXPECT_EQ(car.gear, 1);
        EXPECT_DOUBLE_EQ(car.ground, car.y);
    }
}

TEST(CarSetup, WheelShapesUpToTheirLimitAndMissingPartsEndTheLoad) {
    struct Case {
        const char* what;
        int32_t wheel_vertices;
        std::vector<int32_t> missing_kinds;
        const char* text;
    };
    const Case cases[] = {
        {"a wheel of exactly 520 words", 169, {}, ""},
        {"a wheel of 523 words", 170, {}, "TOO LITTLE WHEEL MSH MEMORY!!\n"},
        {"no body of model 4", 4, {car_body_kind(4)}, "DIDN'T FOUND CAR 9!!\n"},
        {"no wheel 2 of model 10", 4, {car_wheel_kind(10, 2)}, "DIDN'T FOUND WHEEL 2 ON CAR 0!!\n"},
    };
    for (const Case& c : cases) {
        CarFilesFixture files;
        files.wheel_vertices = c.wheel_vertices;
        files.skip_kinds = c.missing_kinds;
        const CarFiles f = files.build();
        auto w = race({{kDriverLocal, 3}});
        // With one driver, records 4 and 10 are otherwise left alone: a missing body of model 4
        // names record 4's model, 9, and a missing wheel of model 10 names record 10's model,
        // still 0.
        w->drivers.records[4].car_model = 9;  // the message names the model of driver record m
        const CarSetupResult r = SetUpCars(*w, f, false, 1, 1);
        EXPECT_EQ(r.text, c.text) << c.what;
        // An empty text is the only success; any message comes with status 1.
        EXPECT_EQ(r.status, c.text[0] == '\0' ? 0 : 1) << c.what;
        if (r.ok()) {
            const auto& copy = w->cars.wheels[0][0];
            // Car 0's wheel 0 copy keeps all 169 vertices of the largest shape allowed.
            EXPECT_EQ(copy[0], 169);
            EXPECT_EQ(copy[2 + 3 * 169], 17) << "the face follows the vertices";
            // The last vertex, 168, has its z at word 2 + 3 * 168 + 2; its z starts at 0 and wheel
            // 0's pivot z is -35.
            EXPECT_EQ(copy[4 + 3 * 169 - 3], -35) << "the last vertex moved by the pivot";
        }
    }
}

TEST(CarSetup, TorqueCurvesPassTheirKeyPointsAndComputerCurvesGoByDriverRecord) {
    const TorqueCurve c = build_torque_curve(kModelTorqueKeys[0][0]);  // 30, 30, 30, 60, -50
    EXPECT_EQ(c[0], 30);
    // 30 + 1.2 = 31.2, truncated to 31.
    EXPECT_EQ(c[1], 31) << "leaves the start with slope 1.2";
    EXPECT_EQ(c[30], 30);
    EXPECT_EQ(c[60], 0);
    EXPECT_EQ(c[199], -50);
    EXPECT_EQ(c[198], -49) << "flat at the end, truncated towards zero";
    // Past its zero at 60 the curve stays at or below zero up to its end value.
    for (int32_t i = 61; i < 199; ++i) {
        EXPECT_LE(c[static_cast<size_t>(i)], 0) << i;
    }
    const TorqueCurve top = build_torque_curve(kModelTorqueKeys[10][2]);  // 50, 90, 90, 140, -25
    EXPECT_EQ(top[90], 90);
    EXPECT_EQ(top[140], 0);
    EXPECT_EQ(top[199], -25);

    // Driver record 3 is a computer driver: model 3 takes the computer's curves, even for the human
    // driving it; a computer car of model 8 (no record 8 in the race) keeps model 8's.
    CarFilesFixture files;
    const CarFiles f = files.build();
    // The race has records 0 to 3 only, so record 8 keeps its default driver.
    auto w = race({{kDriverLocal, 3}, {kDriverComputer, 0}, {kDriverComputer, 0}, {kDriverComputer, 0}});
    ASSERT_TRUE(SetUpCars(*w, f, false, 1, 1).ok());
    EXPECT_EQ(w->cars.models[3].torque[1], build_torque_curve(kComputerTorqueKeys[1]));
    EXPECT_EQ(w->cars.models[8].torque[1], build_torque_curve(kModelTorqueKeys[8][1]));
}

}  // namespace
}  // namespace zv
