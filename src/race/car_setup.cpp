/*
 * Builds every car before a race. Computer drivers get their models, names, extra torque and avoid
 * ranges first. Each car model is then measured from the shared car mesh: its body is shifted in
 * place to stand on y = 0, and its extent, wheel pivots, axle distances and torque curves are
 * recorded. Each car then gets its own wheel copies moved onto the car, a shadow quad, a mast for
 * model 7, a grid position and fresh record and body values. The first missing placement or
 * oversized wheel ends the set-up with a logged failure.
 */
#include "race/car_setup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/placements.h"
#include "engine/shapes.h"
#include "race/car_math.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr double kProbeScale = 1.1;
constexpr int32_t kShadowShade = 40;
constexpr int32_t kMastColour = 244;

// Formats the log text into 120 characters, cutting anything longer, and returns status 1.
template <typename... A>
CarSetupResult failure(const char* fmt, A... args) {
    char text[120];
    std::snprintf(text, sizeof text, fmt, args...);
    return {1, text};
}

// A count outside 0 to kMaxCars is clamped, so every loop over cars stays inside the fixed arrays.
int32_t car_count(const RaceWorld& world) { return std::clamp(world.setup.car_count, 0, kMaxCars); }

// The last placement of a kind, or -1.
int32_t last_of_kind(const int32_t* placements, int32_t kind) {
    // Scans every placement, so a later placement of the same kind wins over an earlier one.
    int32_t found = -1;
    for (int32_t i = 0; i < placement_count(placements); ++i) {
        if (placement_at(placements, i).kind == kind) {
            found = i;
        }
    }
    return found;
}

void put_vertex(int32_t*& w, int32_t x, int32_t y, int32_t z) {
    *w++ = x;
    *w++ = y;
    *w++ = z;
}

// A flat quad at y = 0 over the body's x and z extent. Two count words (4 vertices, 2 faces) come
// first, then four corner vertices. Two triangles follow, (0,1,3) and (0,3,2), of code 20 in shade
// 40, and then the end word; this fills exactly kShadowWords.
std::array<int32_t, kShadowWords> shadow_quad(const CarModelSetup& m) {
    std::array<int32_t, kShadowWords> s{};
    int32_t* w = s.data();
    *w++ = 4;
    *w++ = 2;
    put_vertex(w, m.xmax, 0, m.zmax);
    put_vertex(w, m.xmin, 0, m.zmax);
    put_vertex(w, m.xmax, 0, m.zmin);
    put_vertex(w, m.xmin, 0, m.zmin);
    for (const std::array<int32_t, 3>& f : {std::array<int32_t, 3>{0, 1, 3}, std::array<int32_t, 3>{0, 3, 2}}) {
        *w++ = 20;
        *w++ = f[0];
        *w++ = f[1];
        *w++ = f[2];
        *w++ = kShadowShade;
    }
    *w = 0;  // end code
    return s;
}

// Four vertices are stacked at x = 15, z = 10 from y = -10 to -55, joined in order by three
// two-vertex faces of code 11. A code 7 face at vertex 3 carries the mast picture's rectangle
// times 256 and a size of 50 times each sprite scale. The words count exactly to kMastWords.
std::array<int32_t, kMastWords> mast_shape(int32_t scale_x, int32_t scale_y) {
    std::array<int32_t, kMastWords> s{};
    int32_t* w = s.data();
    *w++ = 4;
    *w++ = 4;
    for (int32_t y : {-10, -25, -40, -55}) {
        put_vertex(w, 15, y, 10);
    }
    for (int32_t v = 0; v < 3; ++v) {
        *w++ = 11;
        *w++ = v;
        *w++ = v + 1;
        *w++ = kMastColour;
    }
    *w++ = 7;
    *w++ = 3;
    *w++ = kMastPicture.left * 256;
    *w++ = kMastPicture.top * 256;
    *w++ = kMastPicture.right * 256;
    *w++ = kMastPicture.bottom * 256;
    *w++ = 0;  // texture offset: page 0 of the car set
    *w++ = 50 * scale_x;
    *w++ = 50 * scale_y;
    *w = 0;  // end code
    return s;
}

// Words from a shape's offset to the end of the car mesh.
size_t room_after(const CarFiles& files, int32_t offset) {
    // A negative offset, or one past the mesh end, gives 0 words.
    return offset >= 0 && static_cast<size_t>(offset) <= files.mesh_words ? files.mesh_words - static_cast<size_t>(offset)
                                                                          : 0;
}

}  // namespace

void AssignComputerCars(RaceWorld& world) {
    RaceDrivers& drivers = world.drivers;
    const int32_t count = car_count(world);
    // Difficulty is clamped to 0-3. The model table has three rows, so difficulties 2 and 3 both
    // use row 2, while the torque table below uses all four rows.
    const int32_t d = std::clamp(static_cast<int32_t>(world.setup.difficulty), 0, 3);
    const std::array<int32_t, 10>& row = kComputerCarModels[static_cast<size_t>(std::min(d, 2))];
    // Marks every model that a non-computer record drives.
    std::array<bool, kCarModelCount> human{};
    for (int32_t c = 0; c < count; ++c) {
        const DriverRecord& r = drivers.records[static_cast<size_t>(c)];
        if (r.driver_type != kDriverComputer && r.car_model >= 0 && r.car_model < kCarModelCount) {
            human[static_cast<size_t>(r.car_model)] = true;
        }
    }
    auto taken = [&](int32_t model) { return human[static_cast<size_t>(model)]; };
    size_t next_column = 5;
    size_t n = 0;
    for (int32_t c = 0; c < count; ++c) {
        DriverRecord& r = drivers.records[static_cast<size_t>(c)];
        if (r.driver_type != kDriverComputer) {
            continue;
        }
        // The n-th computer car takes column n of the row. Past column 9 it has no column and
        // falls to the search below.
        int32_t model = n < row.size() ? row[n] : -1;
        ++n;
        // Example: at difficulty 0 with a human on model 1, the first computer car's model 1 is
        // taken. The search starts at column 5 and gives row[5] = 6, and later searches start at
        // column 6.
        if (model < 0 || taken(model)) {
            size_t j = next_column;
            while (j < row.size() && taken(row[j])) {
                ++j;
            }
            if (j < row.size()) {
                model = row[j];
                next_column = j + 1;
            } else {
                // The row has no column left: the first model no human drives.
                next_column = row.size();
                model = 0;
                // If every model is taken, this stops at the last model, kCarModelCount - 1.
                while (model < kCarModelCount - 1 && taken(model)) {
                    ++model;
                }
            }
        }
        r.car_model = model;
        r.name.fill('\0');
        // The name is the model's three letters, with the rest of the array zeroed.
        std::copy_n(kComputerDriverNames[static_cast<size_t>(model)], 3, r.name.begin());
    }
    // Models no computer car drives keep the default avoid range. A computer car's model gets 0.4
    // + 0.19 per difficulty step, from 0.4 at difficulty 0 up to 0.97 at 3.
    world.cars.avoidRange.fill(kDefaultAvoidRange);
    for (int32_t c = 0; c < count; ++c) {
        const DriverRecord& r = drivers.records[static_cast<size_t>(c)];
        CarState& car = world.cars.state[static_cast<size_t>(c)];
        // Human cars keep zero extra torque. A computer car's comes from its difficulty row at the
        // model's column.
        car.extraTorque = 0;
        if (r.driver_type == kDriverComputer) {
            const size_t column = static_cast<size_t>(kComputerModelColumn[static_cast<size_t>(r.car_model)]);
            car.extraTorque = kComputerExtraTorque[static_cast<size_t>(d)][column];
            world.cars.avoidRange[static_cast<size_t>(r.car_model)] = 0.4 + 0.19 * d;
        }
    }
}

CarSetupResult SetUpCars(RaceWorld& world, const CarFiles& files, bool tall_cars, int32_t sprite_scale_x,
                         int32_t sprite_scale_y) {
    RaceCars& cars = world.cars;
    cars.count = car_count(world);
    // Models, cars, bodies, wheel copies, shadows and masts are all reset first, so nothing from
    // an earlier set-up survives into this one.
    cars.models.fill(CarModelSetup{});
    cars.state.fill(CarState{});
    cars.body.fill(CarBody{});
    for (auto& car : cars.wheels) {
        for (auto& wheel : car) {
            wheel.fill(0);
        }
    }
    cars.shadow.fill({});
    cars.mast.fill({});
    AssignComputerCars(world);

    const DriverRecord* records = world.drivers.records.data();
    // Several models may share one body shape. The set keeps the in-place height adjustment to one
    // pass per shape within this call, so its vertices are not shifted or tripled twice.
    std::set<int32_t> adjusted;  // body shapes, by word offset
    for (int32_t m = 0; m < kCarModelCount; ++m) {
        CarModelSetup& model = cars.models[static_cast<size_t>(m)];
        const int32_t body_at = last_of_kind(files.placements, car_body_kind(m));
        if (body_at < 0) {
            // A model with no body placement stops the whole set-up with status 1.
            return failure("DIDN'T FOUND CAR %d!!\n", records[m].car_model);
        }
        const Placement body = placement_at(files.placements, body_at);
        model.body = files.mesh + body.shape_offset;
        model.body_room = room_after(files, body.shape_offset);
        // Vertex triples start after the shape's two count words.
        int32_t* v = model.body + 2;
        const int32_t nv = shape_vertex_count(model.body);
        if (adjusted.insert(body.shape_offset).second) {
            // The lowest point (largest y, heights growing downward) goes to y = 0.
            int32_t lowest = -1000;
            for (int32_t k = 0; k < nv; ++k) {
                lowest = std::max(lowest, v[3 * k + 1]);
            }
            for (int32_t k = 0; k < nv; ++k) {
                v[3 * k + 1] -= lowest;
                if (tall_cars) {
                    v[3 * k + 1] *= 3;
                }
            }
        }
        // The extent is measured after the adjustment, which changes only y, so x and z come
        // straight from the shape.
        model.xmin = model.zmin = 1000;
        model.xmax = model.zmax = -1000;
        for (int32_t k = 0; k < nv; ++k) {
            model.xmin = std::min(model.xmin, v[3 * k]);
            model.xmax = std::max(model.xmax, v[3 * k]);
            model.zmin = std::min(model.zmin, v[3 * k + 2]);
            model.zmax = std::max(model.zmax, v[3 * k + 2]);
        }
        for (int32_t w = 0; w < kCarWheelCount; ++w) {
            const int32_t wheel_at = last_of_kind(files.placements, car_wheel_kind(m, w));
            if (wheel_at < 0) {
                return failure("DIDN'T FOUND WHEEL %d ON CAR %d!!\n", w, records[m].car_model);
            }
            const Placement wheel = placement_at(files.placements, wheel_at);
            const int32_t* shape = files.mesh + wheel.shape_offset;
            // Each wheel shape must fit the per-car copy of kWheelShapeWordLimit words, and this
            // is checked before any copy is made.
            if (counted_shape_words(shape_vertex_count(shape), shape_face_count(shape)) > kWheelShapeWordLimit) {
                return failure("TOO LITTLE WHEEL MSH MEMORY!!\n");
            }
            const size_t i = static_cast<size_t>(w);
            model.wheel[i] = shape;
            model.wheel_room[i] = room_after(files, wheel.shape_offset);
            // The pivot is the wheel placement's offset from the body placement, in mesh units.
            model.pivotX[i] = wheel.x - body.x;
            model.pivotZ[i] = wheel.z - body.z;
            int32_t max_z = -1000;
            for (int32_t k = 0; k < shape_vertex_count(shape); ++k) {
                max_z = std::max(max_z, shape_vertices(shape)[3 * k + 2]);
            }
            model.wheel_info[i] = {shape_vertex_count(shape), std::abs(max_z), std::abs(model.pivotZ[i])};
        }
        // Wheel 0 gives the front axle distance and wheel 2 the rear.
        model.front_axle = std::abs(model.pivotX[0]);
        model.rear_axle = std::abs(model.pivotX[2]);
        // Computer curves go by driver record number: record m driven by the computer gives model m
        // the computer's curves, whoever drives that model.
        const GearKeys& keys =
            records[m].driver_type == kDriverComputer ? kComputerTorqueKeys : kModelTorqueKeys[static_cast<size_t>(m)];
        // One curve for each gear, from the chosen set of keys.
        for (size_t g = 0; g < kGears; ++g) {
            model.torque[g] = build_torque_curve(keys[g]);
        }
    }

    const std::array<int32_t, 3>& start = world.track.start_position;
    // The grid faces a quarter turn back from the track's start heading. Positions use this angle
    // directly; the stored heading is the same angle wrapped into [0, 2 pi).
    const double grid_heading = world.track.start_heading - kHalfPi;
    const double heading = grid_heading < 0 ? grid_heading + kTwoPi : grid_heading;
    const int32_t sections = world.track.chain.count;
    for (int32_t c = 0; c < cars.count; ++c) {
        const size_t ci = static_cast<size_t>(c);
        const DriverRecord& r = records[c];
        const CarModelSetup& model = cars.models[static_cast<size_t>(std::clamp(r.car_model, 0, kCarModelCount - 1))];
        for (size_t w = 0; w < kCarWheelCount; ++w) {
            // Word for word as counted, never past the end of the mesh.
            const int32_t* shape = model.wheel[w];
            // Words left from the wheel shape to the mesh end; this bounds the copy.
            const size_t available = files.mesh_words - static_cast<size_t>(shape - files.mesh);
            const size_t words = std::min<size_t>(
                static_cast<size_t>(counted_shape_words(shape_vertex_count(shape), shape_face_count(shape))), available);
            std::array<int32_t, kWheelShapeWordLimit>& copy = cars.wheels[ci][w];
            std::copy_n(shape, words, copy.begin());
            for (int32_t k = 0; k < shape_vertex_count(shape); ++k) {
                // Vertex x sits at word 2 + 3k and z at word 4 + 3k after the two count words.
                // Adding the pivot moves the copy to the wheel's place on the car.
                copy[static_cast<size_t>(2 + 3 * k)] += model.pivotX[w];
                copy[static_cast<size_t>(4 + 3 * k)] += model.pivotZ[w];
            }
        }

        CarState& car = cars.state[ci];
        const double ch = std::cos(grid_heading), sh = std::sin(grid_heading);
        // A lone car starts 200 units behind the start point along the grid heading and 40 above
        // it.
        if (cars.count == 1) {
            car.x = start[0] - ch * 200;
            car.z = start[2] - sh * 200;
            car.y = start[1] + 40;
        } else {
            const int32_t g = world.drivers.grid[ci];
            // Grid slots pair up: slot g sits 200 + 180 * (g / 2) back, with even slots 60 to one
            // side and odd slots 60 to the other. For example, slot 3 is 380 back at side -60.
            const double back = -200.0 - 180.0 * (g / 2);
            const double side = g % 2 == 0 ? 60.0 : -60.0;
            car.x = start[0] + ch * back - sh * side;
            car.z = start[2] + sh * back + ch * side;
            car.y = start[1] + 30;
        }
        car.heading = heading;
        car.rearDist = model.rear_axle;
        car.frontDist = model.front_axle;
        car.steerGain = 10;
        car.swayDampX = car.swayDampZ = 0.97;
        car.swayLimitX = 35;
        car.swayLimitZ = 20;
        car.ground = car.prevGround = car.y;
        car.grip = 0.4;
        car.airPitchRate = 0.01;
        car.gear = 1;
        // Integer share of 16 per section: 5 sections give 3, and no sections give 0 without
        // dividing.
        car.lapQuarter = sections > 0 ? 16 / sections : 0;
        // Race position starts as the grid slot.
        car.position = world.drivers.grid[ci];
        car.boostCharge = 100;
        car.catchUp = 1;
        car.boxXMax = model.xmax;
        car.boxXMin = model.xmin;
        car.boxZMax = model.zmax;
        car.boxZMin = model.zmin;
        // Probe corners follow the car record's wheel order: 0 and 1 at xmin, 2 and 3 at xmax, 0
        // and 3 at zmin. Both the probes and the body corners sit 1.1 times out from the body's
        // extent.
        const std::array<double, 4> px = {1.0 * model.xmin, 1.0 * model.xmin, 1.0 * model.xmax, 1.0 * model.xmax};
        const std::array<double, 4> pz = {1.0 * model.zmin, 1.0 * model.zmax, 1.0 * model.zmax, 1.0 * model.zmin};

        CarBody& body = cars.body[ci];
        body.mass = kCarMassKg[static_cast<size_t>(std::clamp(r.car_model, 0, kCarModelCount - 1))];
        body.inertia = 8000;
        body.restitution = 0.6;
        // The body's axle lengths are the model's axle distances in metres, scaled by 1.5 at the
        // front and 2 at the rear.
        body.frontLen = model.front_axle * kMetresPerWorldUnit * 1.5;
        body.rearLen = model.rear_axle * kMetresPerWorldUnit * 2;
        body.psi = heading;
        body.px = car.x * kMetresPerWorldUnit;
        body.pz = car.z * kMetresPerWorldUnit;
        body.muDrive = body.muSide = 4.2;
        body.radius = 4.0;
        for (size_t k = 0; k < 4; ++k) {
            car.wheelOffsetX[k] = kProbeScale * px[k];
            car.wheelOffsetZ[k] = kProbeScale * pz[k];
            body.cornerX[k] = kProbeScale * kMetresPerWorldUnit * px[k];
            body.cornerZ[k] = kProbeScale * kMetresPerWorldUnit * pz[k];
        }

        cars.shadow[ci] = shadow_quad(model);
        // Only model 7 cars get a mast; other cars keep zeroed mast words.
        if (r.car_model == kMastModel) {
            cars.mast[ci] = mast_shape(sprite_scale_x, sprite_scale_y);
        }
    }
    // The default result: status 0 and empty text.
    return {};
}

void set_mast_scale(RaceWorld& world, int32_t sprite_scale_x, int32_t sprite_scale_y) {
    RaceCars& cars = world.cars;
    // Rebuilds just the masts of model 7 cars, leaving the rest of the set-up as it was.
    for (int32_t c = 0; c < cars.count && c < kMaxCars; ++c) {
        if (world.drivers.records[static_cast<size_t>(c)].car_model == kMastModel) {
            cars.mast[static_cast<size_t>(c)] = mast_shape(sprite_scale_x, sprite_scale_y);
        }
    }
}

}  // namespace zv
