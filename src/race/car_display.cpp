/*
 * Poses each car's display objects from its physics state. PlaceCarObjects moves the body using
 * the smoothed roll and pitch, then calls pose_wheel_meshes to rewrite the per-car wheel mesh
 * copies. It then moves the wheels with the raw body angles, copies the body pose to the model-7
 * part and rebuilds the shadow quad from the wheel offsets. It only moves handles, except the name
 * tag, which it places on first use. show_car_objects places or hides the body, wheels, shadow and
 * mast when a car drops out or comes back.
 */
#include "race/car_display.h"

#include <cmath>

#include "engine/objects.h"
#include "engine/shapes.h"
#include "platform/log.h"
#include "race/car_math.h"
#include "race/race_world.h"

namespace zv {
namespace {

constexpr double kDegPerRad = 57.295779513082195;
// Wheel index for each shadow corner in turn: corners 0..3 follow wheels 2, 3, 1, 0.
constexpr std::array<int32_t, 4> kShadowCornerWheels = {2, 3, 1, 0};

// A failed move is only logged with the given message, and the caller carries on.
void move_or_log(ObjectHandle& h, const char* failure) {
    if (KX_MOVEOBJECT(&h) != 0) {
        log_line("%s", failure);
    }
}

}  // namespace

void pose_wheel_meshes(RaceWorld& world, int32_t c) {
    RaceCars& cars = world.cars;
    const CarState& car = cars.state[static_cast<size_t>(c)];
    const int32_t model_index = world.drivers.records[static_cast<size_t>(c)].car_model;
    const CarModelSetup& model = cars.models[static_cast<size_t>(model_index)];
    // Converts the steering angle from degrees to radians for turning the front wheels.
    const double s = car.steerWheel / kDegPerRad;
    const double cs = std::cos(s), sn = std::sin(s);
    for (int32_t w = 0; w < kCarWheelCount; ++w) {
        const int32_t* src = model.wheel[static_cast<size_t>(w)];
        if (src == nullptr) {
            continue;
        }
        // Only the vertex words from index 2 onward are written into the per-car copy here; its
        // header and faces are not touched.
        int32_t* copy = cars.wheels[static_cast<size_t>(c)][static_cast<size_t>(w)].data();
        const double px = model.pivotX[static_cast<size_t>(w)];
        const double pz = model.pivotZ[static_cast<size_t>(w)];
        const int32_t n = shape_vertex_count(src);
        const int32_t* in = shape_vertices(src);
        int32_t* out = copy + 2;
        for (int32_t k = 0; k < n; ++k) {
            const double x = in[3 * k], y = in[3 * k + 1], z = in[3 * k + 2];
            // While the car is crushed, y and z swap so the wheel lies flat, and the pivot's z is
            // scaled by 1.5.
            if (car.crushTicks != 0) {
                out[3 * k] = static_cast<int32_t>(x + px);
                out[3 * k + 1] = static_cast<int32_t>(z);
                // For example, a pivot z of 40 puts the flat wheel at y + 60.
                out[3 * k + 2] = static_cast<int32_t>(y + 1.5 * pz);
            } else if (w < 2) {
                // Front wheels turn about their pivot: x' = px + x cos s - z sin s and z' = pz + x
                // sin s + z cos s. With s = 0 this reduces to the plain pivot offset.
                out[3 * k] = static_cast<int32_t>(px + x * cs - z * sn);
                out[3 * k + 2] = static_cast<int32_t>(pz + x * sn + z * cs);
            } else {
                // Rear wheels keep their place; after a crush they stand up again.
                out[3 * k] = static_cast<int32_t>(x + px);
                out[3 * k + 1] = static_cast<int32_t>(y);
                out[3 * k + 2] = static_cast<int32_t>(z + pz);
            }
        }
        // The steered branch leaves y unwritten, so here the front wheels take y straight from the
        // model, which also undoes a crushed pose.
        if (car.crushTicks == 0 && w < 2) {
            for (int32_t k = 0; k < n; ++k) {
                out[3 * k + 1] = in[3 * k + 1];
            }
        }
    }
}

void PlaceCarObjects(RaceWorld& world, int32_t c, CarDisplayObjects& o, bool invisible) {
    RaceCars& cars = world.cars;
    const CarState& car = cars.state[static_cast<size_t>(c)];
    const int32_t model = world.drivers.records[static_cast<size_t>(c)].car_model;
    auto put = [&](ObjectHandle& h) {
        h.x = static_cast<int32_t>(car.x);
        h.y = static_cast<int32_t>(car.y);
        h.z = static_cast<int32_t>(car.z);
    };
    put(o.body);
    // The body uses the smoothed shownRoll and shownPitch, with heading converted to tenths of a
    // degree. The wheels and shadow below use the raw roll and pitch.
    o.body.a = static_cast<int32_t>(car.shownRoll);
    o.body.b = static_cast<int32_t>(car.heading * kDegPerRad * 10);
    o.body.c = static_cast<int32_t>(car.shownPitch);
    if (!invisible && o.body.object != nullptr) {
        move_or_log(o.body, "FEL VID KX_MOVEOBJECT HANDLE CAR\n");
    }
    // The wheel meshes are rebuilt on every call, even when invisible, so they follow steering and
    // crush state.
    pose_wheel_meshes(world, c);
    const int32_t roll = static_cast<int32_t>(car.roll * kTenthsPerRadian);
    const int32_t heading = static_cast<int32_t>(car.heading * kTenthsPerRadian);
    const int32_t pitch = static_cast<int32_t>(car.pitch * kTenthsPerRadian);
    for (ObjectHandle& wheel : o.wheels) {
        put(wheel);
        wheel.a = roll;
        wheel.b = heading;
        wheel.c = pitch;
        if (wheel.object != nullptr) {
            move_or_log(wheel, "FEL VID KX_MOVEOBJECT HANDLE WHEEL\n");
        }
    }
    // The mast copies the body's final pose, so this step must come after the body's values are
    // set.
    if (model == kMastModel && o.mast.object != nullptr) {
        o.mast.x = o.body.x;
        o.mast.y = o.body.y;
        o.mast.z = o.body.z;
        o.mast.a = o.body.a;
        o.mast.b = o.body.b;
        o.mast.c = o.body.c;
        if (!invisible) {
            move_or_log(o.mast, "FEL VID KX_MOVEOBJECT HANDLE CAR\n");
        }
    }
    // The shadow is offset on both x and z by the car's height above ground; for example, a car 40
    // above ground at x 1000 gives 1040. Values outside 0..50000 fall back to 28000, and a ground
    // height outside ±2500 puts the shadow at x 0.
    const double h = car.y - car.ground;
    double sx = car.x + h;
    double sz = car.z + h;
    if (sx < 0 || sx > 50000) {
        sx = 28000;
    }
    if (sz < 0 || sz > 50000) {
        sz = 28000;
    }
    if (car.ground < -2500 || car.ground > 2500) {
        sx = 0;
    }
    // Rewrites the shadow's corner vertices: x comes from the wheel offset and z from the wheel
    // offset times 1.2, while y is left as it is.
    int32_t* quad = cars.shadow[static_cast<size_t>(c)].data();
    for (size_t k = 0; k < kShadowCornerWheels.size(); ++k) {
        const auto w = static_cast<size_t>(kShadowCornerWheels[k]);
        quad[2 + 3 * k] = static_cast<int32_t>(car.wheelOffsetX[w]);
        quad[4 + 3 * k] = static_cast<int32_t>(car.wheelOffsetZ[w] * 1.2);
    }
    o.shadow.x = static_cast<int32_t>(sx);
    o.shadow.y = static_cast<int32_t>(car.ground);
    o.shadow.z = static_cast<int32_t>(sz);
    o.shadow.a = roll;
    o.shadow.b = heading;
    o.shadow.c = pitch;
    if (!invisible && o.shadow.object != nullptr) {
        move_or_log(o.shadow, "FEL VID KX_MOVEOBJECT HANDLE SHADOW\n");
    }
    // Only network drivers other than car 0 get a tag, with its angles zeroed. It is placed while
    // its placed flag is 0 and moved afterwards.
    if (world.drivers.records[static_cast<size_t>(c)].driver_type == kDriverNetwork && c > 0 &&
        o.name.object != nullptr) {
        put(o.name);
        o.name.a = o.name.b = o.name.c = 0;
        if (o.name.placed != 0) {
            move_or_log(o.name, "FEL VID KX_MOVEOBJECT HANDLE CAR NAME\n");
        } else if (KX_PLACEOBJECT(&o.name) != 0) {
            log_line("FEL VID KX_PLACEOBJECT HANDLE CAR NAME\n");
        }
    }
}

void show_car_objects(CarDisplayObjects& o, bool shown) {
    auto show = [shown](ObjectHandle& h) {
        // Acts only when the placed flag differs from the wanted state, so repeated calls with the
        // same value do nothing.
        if (h.object != nullptr && h.placed != (shown ? 1 : 0)) {
            shown ? KX_PLACEOBJECT(&h) : KX_HIDEOBJECT(&h);
        }
    };
    show(o.body);
    for (ObjectHandle& wheel : o.wheels) {
        show(wheel);
    }
    show(o.shadow);
    show(o.mast);
}

}  // namespace zv
