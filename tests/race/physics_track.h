#pragma once

// A synthetic track for the car tests: a field of square tiles, each one object of two flat (or
// evenly sloping) flat-shaded triangles (face code 15: three vertices and a colour) of its own surface code, height and section, in a surface grid of one
// cell per tile; cars stood on it with the set-up's starting values; and, for computer drivers,
// a gate across the field per column.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/shapes.h"
#include "race/race_world.h"
#include "race/route_gates.h"
#include "race/torque_curves.h"

namespace zv::test {

inline constexpr int32_t kTile = 1000;

struct TileSpec {
    int32_t code = 0;     // -1: no ground there
    int32_t height = 0;   // upward, at the tile's x = 0 edge
    int32_t rise = 0;     // height gained across the tile along x
    int32_t section = 0;
};

struct PhysicsTrack {
    int32_t columns = 0, rows = 0;
    std::vector<std::vector<int32_t>> shapes;
    std::unique_ptr<RaceWorld> world = std::make_unique<RaceWorld>();

    // `tile_of(column, row)` describes each tile; tile (c, r) covers x c*1000..(c+1)*1000, z likewise.
    PhysicsTrack(int32_t cols, int32_t rws, const std::function<TileSpec(int32_t, int32_t)>& tile_of)
        : columns(cols), rows(rws) {
        SurfaceGrid& g = world->track.surface;
        g.cell_depth = g.cell_width = kTile;
        g.per_row = cols;
        g.rows = rws;
        shapes.reserve(static_cast<size_t>(cols * rws));
        for (int32_t r = 0; r < rws; ++r) {
            for (int32_t c = 0; c < cols; ++c) {
                const TileSpec t = tile_of(c, r);
                const int32_t object = static_cast<int32_t>(g.objects.size());
                SurfaceCell cell;
                cell.first_start = static_cast<uint32_t>(g.first_refs.size());
                cell.second_start = static_cast<uint32_t>(g.second_refs.size());
                if (t.code >= 0) {
                    // Vertices (0,0), (T,0), (0,T), (T,T); heights grow downward in a shape.
                    const int32_t face = 15 | (t.code << 16);
                    shapes.push_back({4, 2, 0, 0, 0, kTile, -t.rise, 0, 0, 0, kTile, kTile, -t.rise, kTile,
                                      face, 0, 1, 2, 0, face, 1, 3, 2, 0, 0});
                    const int32_t* shape = shapes.back().data();
                    SurfaceObject o;
                    o.shape = shape;
                    o.x = c * kTile;
                    o.y = t.height;
                    o.z = r * kTile;
                    o.section = t.section;
                    o.kind = 2;
                    g.objects.push_back(o);
                    const int32_t* f0 = shape_faces(shape);
                    const int32_t* f1 = f0 + face_length(face_code(f0[0]));
                    // The lower-left triangle from its apex at (0, T) towards smaller z, the other
                    // from its apex at (T, 0) towards larger z.
                    g.spans.push_back({r * kTile + kTile, c * kTile, 0, 65536, kTile, 0, object, f0});
                    g.second_refs.push_back(static_cast<uint32_t>(g.spans.size() - 1));
                    g.spans.push_back({r * kTile, c * kTile + kTile, -65536, 0, kTile, 1, object, f1});
                    g.first_refs.push_back(static_cast<uint32_t>(g.spans.size() - 1));
                    cell.first_count = cell.second_count = 1;
                } else {
                    g.objects.push_back({});
                }
                g.cells.push_back(cell);
            }
        }
        world->track.chain.count = cols;
        world->race.startCountdown = -1;
    }

    // A car of `model` at (x, z) on the ground, heading along x, with the set-up's values; the
    // car's model gets its torque curves.
    CarState& add_car(int32_t model, double x, double z, DriverKind type = kDriverLocal, double heading = 0) {
        RaceWorld& w = *world;
        const int32_t car = w.cars.count++;
        w.setup.car_count = w.cars.count;
        DriverRecord& d = w.drivers.records[static_cast<size_t>(car)];
        d.car_model = model;
        d.driver_type = type;
        d.autoGearbox = 1;
        d.gear_change_delay = 3;
        d.controls = 1;
        CarModelSetup& m = w.cars.models[static_cast<size_t>(model)];
        for (size_t gear = 0; gear < kGears; ++gear) {
            m.torque[gear] = build_torque_curve(kModelTorqueKeys[static_cast<size_t>(model)][gear]);
        }
        CarState& s = w.cars.state[static_cast<size_t>(car)];
        CarBody& b = w.cars.body[static_cast<size_t>(car)];
        const SurfaceHit& hit = QuerySurface(w.track.surface, static_cast<int32_t>(x), 10000, static_cast<int32_t>(z));
        const double ground = hit.code >= 0 ? surface_height_at(hit, x, z) : 0;
        s = CarState{};
        s.x = x;
        s.z = z;
        s.y = ground + 5;
        s.heading = heading;
        s.rearDist = s.frontDist = 30;
        s.steerGain = 10;
        s.swayDampX = s.swayDampZ = 0.97;
        s.swayLimitX = 35;
        s.swayLimitZ = 20;
        s.ground = s.prevGround = ground;
        s.grip = 0.4;
        s.airPitchRate = 0.01;
        s.gear = 1;
        s.boostCharge = 100;
        s.catchUp = 1;
        s.boxXMin = -40;
        s.boxXMax = 40;
        s.boxZMin = -20;
        s.boxZMax = 20;
        const std::array<double, 4> px = {-40, -40, 40, 40}, pz = {-20, 20, 20, -20};
        b = CarBody{};
        for (size_t k = 0; k < 4; ++k) {
            s.wheelOffsetX[k] = 1.1 * px[k];
            s.wheelOffsetZ[k] = 1.1 * pz[k];
            b.cornerX[k] = 1.1 * 0.04596 * px[k];
            b.cornerZ[k] = 1.1 * 0.04596 * pz[k];
        }
        b.mass = kCarMassKg[static_cast<size_t>(model)];
        b.inertia = 8000;
        b.restitution = 0.6;
        b.frontLen = 30 * 0.04596 * 1.5;
        b.rearLen = 30 * 0.04596 * 2;
        b.psi = heading;
        b.px = x * 0.04596;
        b.pz = z * 0.04596;
        b.muDrive = b.muSide = 4.2;
        b.radius = 4;
        return s;
    }

    // A route gate across the field at the start of every tile column (its section): a straight
    // road along x for the computer drivers of `track`'s rows, who get their personalities.
    void lay_gates(int32_t track) {
        RaceWorld& w = *world;
        w.setup.track = track;
        RouteGates& g = w.track.gates;
        g.sections = columns;
        g.track = track;
        for (int32_t s = 0; s < columns; ++s) {
            g.list[static_cast<size_t>(s)] = {-1, -1};
            g.piece[static_cast<size_t>(s)] = {s, kSlotEmpty};
            RouteGate gate;
            gate.a = {s * kTile, 0, 0};
            gate.b = {s * kTile, 0, rows * kTile};
            gate.innerA = {gate.a[0], gate.a[2] + 18};
            gate.innerB = {gate.b[0], gate.b[2] - 18};
            g.pool[static_cast<size_t>(g.used)] = gate;
            g.list[static_cast<size_t>(s)][0] = static_cast<int16_t>(g.used++);
        }
        fill_computer_driver_personalities(w);
    }
};

// What each ApplyControls of a race tick did, heard through the voices call it makes: a car
// whose stored inputs still read kUndecided drove on with them, any other decided afresh.
struct DecisionLog {
    static constexpr int32_t kUndecided = -1;  // a throttle no driver gives
    std::vector<int32_t> deciders;
    int32_t repeats = 0;

    void attach(RaceWorld& w) {
        w.notices.context = this;
        w.notices.update_voices = [](void* context, RaceWorld& world, int32_t car) {
            auto& log = *static_cast<DecisionLog*>(context);
            if (world.cars.state[static_cast<size_t>(car)].lastThrottle == kUndecided) {
                ++log.repeats;
            } else {
                log.deciders.push_back(car);
            }
        };
    }
    // Before each tick, so a decision shows against the inputs the tick started with.
    static void forget_inputs(RaceWorld& w) {
        for (int32_t c = 0; c < w.cars.count; ++c) {
            w.cars.state[static_cast<size_t>(c)].lastThrottle = kUndecided;
        }
    }
};

}  // namespace zv::test
