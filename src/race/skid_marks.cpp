/*
 * Lays skid marks behind sliding cars. Each tick decides per car whether it slides on a surface
 * that takes marks, keeps the last world point of wheels 0 and 1, and turns each new step of a
 * wheel into a flat two-triangle quad. The quad is written into the next slot of a fixed ring of
 * objects. A slot's object is created on its first use and moved on later uses, so once the ring
 * has wrapped each new mark replaces the oldest one. skid_marks_reset clears the ring, the count
 * and all trails together.
 */
#include "race/skid_marks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/objects.h"
#include "platform/log.h"
#include "race/car_math.h"
#include "race/car_physics.h"
#include "race/effects.h"
#include "race/race_world.h"

namespace zv {
namespace {

// Sideways slip marks the road only above this speed; a set skid flag marks it at any speed.
constexpr double kMinSlideKmh = 8;
constexpr double kHalfWidth = 3;
constexpr double kMaxSegment = 60;  // longer steps (a restart, a jump) start a new trail
// One mark's shape words: a 2-word header, four vertices of three coordinates each, two faces of
// five words (code, three vertex indices, colour) and a closing 0, which makes 25.
constexpr int32_t kShapeWords = 2 + 4 * 3 + 2 * 5 + 1;
// Indexed by the last digit of a surface code; an entry of -1 means that surface takes no marks.
constexpr std::array<int32_t, 10> kMarkColour = {38, 92, 92, 38, 42, 38, -1, 42, -1, 0};
constexpr std::array<const char*, 2> kLabel = {"SLADD OBJ 1", "SLADD OBJ 2"};

// The wheel's last point; while `on` is false the next point only starts a trail and lays nothing.
struct Trail {
    bool on = false;
    double x = 0, z = 0;
};

struct SkidMarks {
    std::array<ObjectHandle, kSkidMarkCount> handles{};
    std::array<std::array<int32_t, kShapeWords>, kSkidMarkCount> shapes{};
    int32_t next = 0;
    int32_t laid = 0;
    std::array<std::array<Trail, 2>, kMaxCars> trails{};
};

SkidMarks g_marks;

bool in(double a, double lo, double hi) { return a > lo && a < hi; }

// A flat quad from the trail's last point to (x, z), `height` above the ground.
void lay(int32_t wheel, const Trail& from, double x, double z, double height, int32_t colour) {
    // The ring advances before the object is made, so with 240 slots the 241st mark goes into slot
    // 0.
    const int32_t i = g_marks.next;
    g_marks.next = (g_marks.next + 1) % kSkidMarkCount;
    g_marks.laid += 1;
    ObjectHandle& h = g_marks.handles[static_cast<size_t>(i)];
    int32_t* s = g_marks.shapes[static_cast<size_t>(i)].data();
    // A slot's object is created only once; later marks in the slot rewrite its shape words in
    // place and move it.
    if (h.object == nullptr && object_create(&h, s, 0, 0, 0, 0, 0) != 0) {
        return;
    }
    const double dx = x - from.x, dz = z - from.z;
    const double len = std::max(std::hypot(dx, dz), 0.001);
    // The unit perpendicular (-dz, dx) times the half width, giving a quad 6 units wide; a step of
    // 10 along +x gives (0, 3), so the corners sit at z - 3 and z + 3.
    const double sx = -dz / len * kHalfWidth, sz = dx / len * kHalfWidth;
    // The corners are stored relative to the segment's midpoint, and the object is placed at that
    // midpoint with every vertex at height 0.
    const double cx = (x + from.x) / 2, cz = (z + from.z) / 2;
    int32_t* w = s;
    *w++ = 4;
    *w++ = 2;
    // The corners go round the quad in order, so the faces (0, 1, 2) and (0, 2, 3) cover it
    // without overlap.
    const std::array<std::array<double, 2>, 4> corners = {
        {{from.x - sx, from.z - sz}, {from.x + sx, from.z + sz}, {x + sx, z + sz}, {x - sx, z - sz}}};
    for (const auto& p : corners) {
        *w++ = static_cast<int32_t>(std::lround(p[0] - cx));
        *w++ = 0;
        *w++ = static_cast<int32_t>(std::lround(p[1] - cz));
    }
    for (const std::array<int32_t, 3>& f : {std::array<int32_t, 3>{0, 1, 2}, std::array<int32_t, 3>{0, 2, 3}}) {
        *w++ = 15;
        *w++ = f[0], *w++ = f[1], *w++ = f[2];
        *w++ = colour;
    }
    *w = 0;
    // Every corner lies within len / 2 + 3 of the centre, so len + 4 is always large enough.
    h.object->radius = static_cast<int16_t>(len + kHalfWidth + 1);
    h.x = static_cast<int32_t>(std::lround(cx));
    h.y = static_cast<int32_t>(std::lround(height));
    h.z = static_cast<int32_t>(std::lround(cz));
    const int32_t result = h.placed ? KX_MOVEOBJECT(&h) : KX_PLACEOBJECT(&h);
    if (result != 0) {
        log_line("FEL VID KX_MOVEOBJECT %s\n", kLabel[static_cast<size_t>(wheel)]);
    }
}

}  // namespace

int32_t skid_mark_colour(int32_t surface_code) {
    if (surface_code < 0 || surface_code >= 40) {
        return -1;
    }
    // For example, code 23 uses entry 3 (colour 38), while code 16 uses entry 6 (-1, no marks).
    return kMarkColour[static_cast<size_t>(surface_code % 10)];
}

bool car_slides(const RaceWorld& world, int32_t car) {
    const CarState& c = world.cars.state[static_cast<size_t>(car)];
    if (c.airborne != 0 || !car_active(c)) {
        return false;
    }
    // The double fmod folds a negative slip into [0, 2 pi): -pi / 2 becomes 3 pi / 2.
    const double slip = std::fmod(std::fmod(c.rearSlip, 2 * kPi) + 2 * kPi, 2 * kPi);
    // The slip counts as sideways when it is more than pi / 8 away from both 0 and pi, which
    // covers sliding while going forwards and while going backwards.
    const bool sideways = in(slip, kPi / 8, 7 * kPi / 8) || in(slip, 9 * kPi / 8, 15 * kPi / 8);
    return (sideways && c.speedKmh > kMinSlideKmh) || c.skid != 0;
}

void skid_marks_reset() { g_marks = SkidMarks{}; }

int32_t skid_marks_laid() { return g_marks.laid; }

void skid_marks_tick(RaceWorld& world) {
    for (int32_t car = 0; car < world.cars.count && car < kMaxCars; ++car) {
        CarState& c = world.cars.state[static_cast<size_t>(car)];
        auto& trails = g_marks.trails[static_cast<size_t>(car)];
        const int32_t colour = skid_mark_colour(c.wheelCode[2]);
        // A car that stops sliding, or reaches a surface without marks, loses its trails, so its
        // next slide starts fresh marks instead of bridging the gap.
        if (!car_slides(world, car) || colour < 0) {
            c.skidding = 0;
            trails = {};
            continue;
        }
        c.skidding = 1;
        // The skidding flag is still set when the option is off; only laying the marks is skipped.
        if (!effect_options().skid_marks) {
            continue;
        }
        const double ch = std::cos(c.heading), sh = std::sin(c.heading);
        for (int32_t wheel = 0; wheel < 2; ++wheel) {
            const double ox = c.wheelOffsetX[static_cast<size_t>(wheel)], oz = c.wheelOffsetZ[static_cast<size_t>(wheel)];
            const double x = c.x + ox * ch - oz * sh;
            const double z = c.z + ox * sh + oz * ch;
            Trail& t = trails[static_cast<size_t>(wheel)];
            // A segment is laid only between 0.5 and 60 units long: shorter steps only move the
            // trail point, and longer ones start a new trail.
            if (t.on && std::hypot(x - t.x, z - t.z) < kMaxSegment && std::hypot(x - t.x, z - t.z) > 0.5) {
                lay(wheel, t, x, z, c.ground + 1, colour);
            }
            t = {true, x, z};
        }
    }
}

}  // namespace zv
