/*
 * Turns the car's place on the gate chain into throttle, brake, steering and boost, then hands
 * them to ApplyControls and keeps what later decisions need in the car's DriverMind. A decision
 * picks the route at forks and looks up the gates at kLookAheadOffsets. The farthest gate still
 * visible becomes the aim, and the bend and climb along the way shape throttle and steering. The
 * track's speed table adds brake, the nearest car may pull the steering aside, and a stuck clock
 * switches to a reversing phase. autodrive_unit runs these decisions for car 0 at fixed intervals
 * and re-sends stored inputs in between.
 */
#include "race/computer_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game_facts.h"
#include "platform/random.h"
#include "race/car_controls.h"
#include "race/race_step.h"
#include "race/race_world.h"

namespace zv {
namespace {

// The drivers' angle constants, a hair off pi and its multiples on purpose: the tables were
// tuned with them.
constexpr double kDriverPi = 3.141596;
constexpr double kDriverTwoPi = 6.283192;
constexpr double kRightAngle = 1.570798;

constexpr double kStuckStart = 43.2;    // 1.2 s without progress
constexpr double kReverseSteer = 54.0;  // reversing steers from here on
constexpr double kReverseEnd = 97.2;    // 1.5 s of reversing
// From kReverseEnd until this value the car drives forward again, but with its wheels held
// straight.
constexpr double kStraightUntil = 108.0;
// At this value the stuck clock starts again from zero.
constexpr double kStuckReset = 151.2;
constexpr double kStuckKmh = 25.0;

// Grip of a surface code 0-29; codes ending in 9 hardly grip.
constexpr std::array<double, 10> kSurfaceGrip = {4.5, 4.0, 4.5, 4.5, 3.5, 3.5, 3.5, 4.5, 4.5, 0.01};

// The code's last digit picks the grip, so code 19 reads index 9 and gives 0.01; codes outside
// 0-29 give 0, which makes gterm (8 - 0) x 0.125 = 1, its largest value.
double surface_grip(int32_t code) {
    return code >= 0 && code <= 29 ? kSurfaceGrip[static_cast<size_t>(code % 10)] : 0.0;
}

// C++ % keeps the sign of s, so s = -1 with n = 10 gives -1, and adding n makes 9; n must be
// positive, which DriverThink makes sure of before it calls this.
int32_t wrap_section(int32_t s, int32_t n) {
    const int32_t r = s % n;
    return r < 0 ? r + n : r;
}

// A slot counts only when a gate exists there and it is not a placeholder.
bool real_gate(const RouteGates& gates, int32_t section, int32_t slot) {
    const RouteGate* g = gate_at(gates, section, slot);
    return g != nullptr && g->placeholder == 0;
}

// The gate of a section on a route; the next usable one when the section has none there.
const RouteGate* gate_on(const RouteGates& gates, int32_t section, int32_t route) {
    if (real_gate(gates, section, route)) {
        return gate_at(gates, section, route);
    }
    // Searches forward from the section; a negative section in the result means no gate was found,
    // giving nullptr.
    const GateRef ref = FindNextGate(gates, section, route, +1);
    return ref.section < 0 ? nullptr : gate_at(gates, ref.section, ref.slot);
}

struct Ends {
    double ax, az, bx, bz;
};

// The ends of a gate; for the halves of a split gate, the outer ends of the whole.
Ends outer_ends(const RouteGates& gates, const RouteGate& g) {
    // Only the x (index 0) and z (index 2) components are kept; the gate's height plays no part in
    // the side test.
    Ends e{1.0 * g.a[0], 1.0 * g.a[2], 1.0 * g.b[0], 1.0 * g.b[2]};
    if (g.split == 0) {
        return e;
    }
    // Linear scan for the section whose slot 0 or 1 holds g with both halves present; if none is
    // found, the gate's own ends are used.
    for (int32_t s = 0; s < gates.sections; ++s) {
        const RouteGate* first = gate_at(gates, s, 0);
        const RouteGate* second = gate_at(gates, s, 1);
        if ((first != &g && second != &g) || first == nullptr || second == nullptr) {
            continue;
        }
        // Mode 1 lists [middle, B] then [A, middle]; mode 2 [A, middle] then [middle, B].
        const RouteGate& a_half = g.split == 1 ? *second : *first;
        const RouteGate& b_half = g.split == 1 ? *first : *second;
        return {1.0 * a_half.a[0], 1.0 * a_half.a[2], 1.0 * b_half.b[0], 1.0 * b_half.b[2]};
    }
    return e;
}

double dist(double x0, double z0, double x1, double z1) { return std::hypot(x1 - x0, z1 - z0); }

// Positive or negative depending on which side of the direction (dx, dz) the point lies; zero on
// the line itself.
double cross_side(double dx, double dz, double px, double pz) { return dx * pz - dz * px; }

int32_t sign_of(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool in(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Places where a car that started reversing must finish the manoeuvre.
bool must_finish_reversing(int32_t track, int32_t u, double side) {
    return (track == 1 && in(u, 85, 94) && side < 0) || (track == 4 && in(u, 62, 64)) ||
           (track == 5 && in(u, 146, 148));
}

// A negative section is one on route 1, so the first track-0 range blocks boost only on that
// route.
bool no_boost_here(int32_t track, int32_t section, int32_t u) {
    return (track == 4 && in(u, 41, 53)) || (track == 0 && section < 0 && in(u, 157, 161)) ||
           (track == 0 && in(u, 91, 101));
}

void hand_over(RaceWorld& world, int32_t car, const ControlInputs& in) {
    ApplyControls(world, car, in.throttle, in.brake, in.steering, in.boost);
}

}  // namespace

// Repeated whole turns are taken off, so the result lies within plus or minus kDriverPi; for
// example 4.0 becomes 4.0 - 6.283192 = -2.283192.
double driver_wrap(double angle) {
    while (angle > kDriverPi) {
        angle -= kDriverTwoPi;
    }
    while (angle < -kDriverPi) {
        angle += kDriverTwoPi;
    }
    return angle;
}

ControlInputs DriverThink(RaceWorld& world, int32_t car) {
    const auto ci = static_cast<size_t>(car);
    DriverMind& m = world.computer.minds[ci];
    const CarState& s = world.cars.state[ci];
    const CarBody& body = world.cars.body[ci];
    const RouteGates& gates = world.track.gates;
    const int32_t n = gates.sections;
    const int32_t track = world.setup.track;
    const int32_t difficulty = std::clamp<int32_t>(world.setup.difficulty, 0, 3);
    ControlInputs out;
    // With no sections, zero inputs are applied and returned, and the mind is left untouched.
    if (n <= 0) {
        hand_over(world, car, out);
        return out;
    }

    // 1. Off the chain the driver keeps to where it last was.
    int32_t section = s.section;
    // A section at or beyond plus or minus n means the car is off the chain; lastSection holds a
    // non-negative u, so the fallback always lands on route 0, and on track 0 the range 81-93
    // jumps to 94.
    if (section >= n || section <= -n) {
        section = m.lastSection;
        if (track == 0 && in(section, 81, 93)) {
            section = 94;
        }
    }
    // The sign of section carries the route, so u is its size clamped into the chain, and r starts
    // as route 1 for negative sections.
    const int32_t u = std::min(std::abs(section), n - 1);
    int32_t r = section < 0 ? 1 : 0;

    // 2. The halves of a split gate: the half on the car's side.
    const bool fork_here = real_gate(gates, u, 1);
    if (fork_here) {
        const RouteGate* g0 = gate_at(gates, u, 0);
        const int32_t split = g0 != nullptr ? g0->split : 0;
        const std::array<int32_t, 2>& piece = gates.piece[static_cast<size_t>(u)];
        // The gate is treated as one piece when both slots share a piece, or when a split gate's
        // second piece is negative.
        const bool one_piece = piece[0] == piece[1] || (split != 0 && piece[1] < 0);
        // Without a forced route on a one-piece fork, the side picks the half: for split 1 a side
        // of 0 or more takes half 0, and for split 2 a side of 0 or less does; otherwise the
        // remembered route stands.
        if (split == 1) {
            r = m.forcedRoute == 0 && one_piece ? (m.side >= 0 ? 0 : 1) : m.route;
        } else if (split == 2) {
            r = m.forcedRoute == 0 && one_piece ? (m.side <= 0 ? 0 : 1) : m.route;
        } else {
            r = m.route;
        }
    }

    // 3. A fork ahead: choose the route.
    const auto& forks = kDriverForks[static_cast<size_t>(kDriverTrackRow[static_cast<size_t>(track)])];
    // Only the first fork row for section u is used, and every decision made on that section
    // rerolls the dice and may change the route. With boldness 0.75 the factor is 0.825: at 50
    // percent, dice 0.2 gives 0.0825 <= 0.125 and route 0, while dice 0.5 gives 0.206 and route 1.
    for (const DriverFork& f : forks) {
        if (f.section != u) {
            continue;
        }
        m.forcedRoute = static_cast<int16_t>(f.fixed);
        m.forkDice = zv_rand() / 32768.0;
        if (f.route1_percent == 0) {
            m.route = 0;
        } else if (f.route1_percent == 100) {
            m.route = 1;
        } else {
            m.route = (m.boldness * 0.7 + 0.3) * f.route1_percent * m.forkDice * 0.01 <= 0.125 ? 0 : 1;
        }
        break;
    }

    // 4. The gates ahead, and the car's own.
    const int32_t ahead_route = fork_here ? r : m.route;
    std::array<const RouteGate*, kLookAheadOffsets.size()> g{};
    for (size_t k = 0; k < kLookAheadOffsets.size(); ++k) {
        // Inside the last three sections every look-ahead point collapses to section n - 1, so the
        // forward search starts from the chain's end.
        int32_t t = wrap_section(u + kLookAheadOffsets[k], n);
        if (t >= n - 3) {
            t = n - 1;
        }
        const GateRef ref = FindNextGate(gates, t, ahead_route, +1);
        g[k] = ref.section < 0 ? nullptr : gate_at(gates, ref.section, ref.slot);
    }
    const RouteGate* own = gate_on(gates, u, r);
    // Without the car's own gate or the nearest gate ahead, zero inputs are applied and the mind
    // is not updated.
    if (own == nullptr || g[0] == nullptr) {
        hand_over(world, car, out);
        return out;
    }
    const RouteGate& c = *own;

    // 5. Which side of the road the car keeps.
    const Ends e0 = outer_ends(gates, *g[0]);
    const Ends ec = outer_ends(gates, c);
    // to_a and to_b add the distances to both gates' A or B ends. A ratio of 1 or more means
    // nearer B and is kept; below 1 it becomes -1/ratio, so 30/10 gives 3 and 10/30 gives -3.
    // Apart from 0, |side| is therefore at least 1.
    const double to_a = dist(s.x, s.z, e0.ax, e0.az) + dist(s.x, s.z, ec.ax, ec.az);
    const double to_b = dist(s.x, s.z, e0.bx, e0.bz) + dist(s.x, s.z, ec.bx, ec.bz);
    // A car standing on both B ends (or both A ends) is on that side as far as it can be.
    constexpr double kFar = 1.0e6;
    double side = to_b > 0 ? to_a / to_b : kFar;
    if (side < 1) {
        side = side > 0 ? -1.0 / side : -kFar;
    }
    m.side = side;

    // 6. How much the road turns right here.
    const double turn_now = driver_wrap(g[0]->dirMid - c.dirMid);

    // 7. The farthest gate seen through all nearer ones.
    int32_t v = 0;
    int32_t blocked = 0;
    // Scans from the farthest gate to the nearest, aiming at each gate's midpoint. A gate j up to
    // k blocks the line when its innerA and innerB points, read as (x, z), lie on the same side of
    // it, including both on the line. v stays 0 when nothing is visible, and blocked keeps the
    // result of the last test that failed.
    for (int32_t k = 5; k >= 1; --k) {
        if (g[static_cast<size_t>(k)] == nullptr) {
            continue;
        }
        const RouteGate& aim = *g[static_cast<size_t>(k)];
        const double ax = (aim.a[0] + aim.b[0]) * 0.5;
        const double az = (aim.a[2] + aim.b[2]) * 0.5;
        const double dx = ax - s.x;
        const double dz = az - s.z;
        bool visible = true;
        for (int32_t j = 0; j <= k && visible; ++j) {
            const RouteGate* gj = g[static_cast<size_t>(j)];
            if (gj == nullptr) {
                continue;
            }
            const int32_t sa = sign_of(cross_side(dx, dz, gj->innerA[0] - ax, gj->innerA[1] - az));
            const int32_t sb = sign_of(cross_side(dx, dz, gj->innerB[0] - ax, gj->innerB[1] - az));
            if (sa == sb) {
                visible = false;
                // The opening lies towards larger angles (-1) or smaller ones (1).
                blocked = sa > 0 ? -1 : 1;
            }
        }
        if (visible) {
            v = k;
            break;
        }
    }
    const RouteGate& aim = g[static_cast<size_t>(v)] != nullptr ? *g[static_cast<size_t>(v)] : *g[0];

    // 8-9. Grip and bend.
    const double grip = surface_grip(c.kind);
    // Grip 4.5 gives 0.4375 and grip 0.01 gives about 1, so slippery ground makes bends weigh
    // more.
    const double gterm = std::max(0.0, (8.0 - grip) * 0.125);
    double bend = 0;
    // Adds the squared turns between consecutive gates, up to the aimed one and at most five
    // pairs. With curveWeight 5 the weight is 2.6, so one 0.5 rad turn with v = 0 gives 0.25 x 2.6
    // x 1.6 = 1.04, and with gterm 0.4375 bend_factor is 1.2375 x 1.04 + 1 = 2.29.
    const int32_t pairs = std::min(v + 1, 5);
    for (int32_t k = 0; k < pairs; ++k) {
        const RouteGate* p = g[static_cast<size_t>(k)];
        const RouteGate* q = g[static_cast<size_t>(k + 1)];
        if (p == nullptr || q == nullptr) {
            continue;
        }
        const double d = std::fabs(driver_wrap(q->dirMid - p->dirMid));
        bend += d * d * (m.curveWeight * 0.4 + 0.6) / (v + 1) * 1.6;
    }
    const double bend_factor = (gterm + 0.8) * bend + 1.0;

    // 10. Climb.
    const int32_t reach = kLookAheadOffsets[static_cast<size_t>(v)];
    const RouteGate* far = gate_on(gates, wrap_section(u + reach, n), r);
    double climb = 1.0;
    if (far != nullptr) {
        climb = (c.a[1] - far->a[1]) / (reach * 40.0) * m.slopeWeight * 1.1 + 1.0;
    }
    climb = std::max(1.0, climb);
    if (climb > 1.0) {
        climb = std::sqrt(climb);
    }

    // 11. Throttle.
    const double top = m.topSpeed * 60.0 + 120.0;
    const double push = std::max(0.0, top - s.speedKmh) / top * m.topSpeed * 1.5 + 1.0;
    double throttle = ((((m.pace + 1.0) * 0.5 + 0.3) * climb / ((m.lookDamp / ((v + 2) * 3.0)) * 6.0 + 1.0) /
                       ((bend_factor - 1.0) * 0.4 + 1.0)) *
                          push +
                      (push - 1.0) * 0.25) *
                     100.0;
    throttle = std::min(100.0, throttle);

    // 12. The track's speed limits and full-throttle stretches.
    double brake = 0;
    bool full_zone = false;
    const DriverSpeedRow& limits = kDriverSpeeds[static_cast<size_t>(kDriverTrackRow[static_cast<size_t>(track)])];
    // Clearing the low bit makes pairs of sections share a row; for negative sections it rounds
    // down, so -3 looks up -4. Only the first matching row is used.
    const int32_t key = section & ~1;
    for (int32_t i = 0; i < limits.count; ++i) {
        const DriverSpeed& pair = limits.pairs[static_cast<size_t>(i)];
        if (pair.section != key) {
            continue;
        }
        if (pair.kmh == kFullThrottle) {
            throttle = 100;
            full_zone = true;
        } else if (body.u > pair.kmh / 3.6) {
            brake = std::clamp((s.speedKmh - pair.kmh) * 0.5, 0.0, 50.0);
        }
        break;
    }

    // 13. How hard to reverse.
    const double reverse_brake = std::min(100.0, throttle * 1.5);

    // 14. Steer at the aim point, from the heading a little turned towards the travel.
    double heading = s.heading;
    // Within 0.785399 rad the heading used for aiming moves 15 percent of the way towards the
    // travel direction.
    const double drift = driver_wrap(s.travel - s.heading);
    if (std::fabs(drift) <= 0.785399) {
        heading = s.heading + drift * 0.15;
    }
    const double aim_x = (aim.a[0] + aim.b[0]) * 0.5;
    const double aim_z = (aim.a[2] + aim.b[2]) * 0.5;
    // An error of 0.5 rad with bend_factor 1 gives 37.5; models 5 and 8 steer 20 percent harder,
    // and higher difficulties scale it down before the clamp.
    double steer = ((bend_factor - 1.0) * 0.25 + 1.0) * driver_wrap(std::atan2(aim_z - s.z, aim_x - s.x) - heading) * 75.0;
    const int32_t model = world.drivers.records[ci].car_model;
    if (model == 5 || model == 8) {
        steer *= 1.2;
    }
    constexpr std::array<double, 4> kSteerByDifficulty = {1.0, 0.9, 0.8, 0.75};
    steer = std::clamp(steer * kSteerByDifficulty[static_cast<size_t>(difficulty)], -100.0, 100.0);

    // 15. Keep clear of the nearest car ahead.
    int32_t nearest = -1;
    double nearest_d = 0;
    for (int32_t o = 0; o < world.cars.count; ++o) {
        if (o == car) {
            continue;
        }
        const CarState& os = world.cars.state[static_cast<size_t>(o)];
        const double d = dist(s.x, s.z, os.x, os.z);
        if (nearest < 0 || d < nearest_d) {
            nearest = o;
            nearest_d = d;
        }
    }
    if (nearest >= 0) {
        const CarState& os = world.cars.state[static_cast<size_t>(nearest)];
        const double off = driver_wrap(std::atan2(os.z - s.z, os.x - s.x) - s.heading);
        const double range = m.avoidRange * 800.0;
        if (std::fabs(off) < 0.3 && nearest_d < range) {
            // With range 400, off 0.1 and a distance of 200: a = 1.27 and avoid = 200 x 1.27 x -40
            // / 400 = -25.4. The direction is flipped when the other car already keeps to that
            // edge, and steer then moves towards avoid by 1/bend_factor of the gap.
            const double a = off >= 0 ? kRightAngle - 3.0 * off : -3.0 * off - kRightAngle;
            double avoid = std::clamp((range - nearest_d) * a * -40.0 / range, -100.0, 100.0);
            const double other_side = world.computer.minds[static_cast<size_t>(nearest)].side;
            if ((other_side < -1.9 && avoid < 0) || (other_side > 1.9 && avoid > 0)) {
                avoid = -avoid;
            }
            steer += (avoid - steer) / bend_factor;
        }
    }

    // 16. On a straight with the view blocked, lean towards the opening.
    if (v > 2 && bend_factor < 2 && std::fabs(turn_now) < 0.3) {
        if (blocked == -1) {
            const double divisor = side < 0 ? 2.5 : side * 2.5;
            steer += (std::min(50.0, (bend_factor - 1.0) * 50.0) - steer) / divisor;
        } else if (blocked == 1) {
            const double divisor = side > 0 ? 2.5 : -side * 2.5;
            steer += (std::max(-50.0, (bend_factor - 1.0) * -50.0) - steer) / divisor;
        }
    }

    // 17. A crushed car's steering is reversed for a while.
    if (s.crushed != 0 && s.crushTicks < 32.4 - difficulty * 9.0) {
        steer = -steer;
    }
    // The steering is stored before the stuck phases change what is sent.
    m.steer = steer;

    // 19. Stuck: facing away from the road or crawling on the ground.
    const int32_t count = world.cars.count;
    // Stuck means facing more than 1.4 rad from the gate's direction, or on the ground below
    // kStuckKmh. The clock grows by the car count per decision, so with 6 cars the eighth stuck
    // decision reaches 48 and starts reversing; in must-finish places a reversal already begun
    // keeps counting.
    const bool stuck = std::fabs(driver_wrap(c.dirMid - s.heading)) > 1.4 || (s.airborne == 0 && s.speedKmh < kStuckKmh);
    if (stuck || (m.stuckClock > kStuckStart && must_finish_reversing(track, u, side))) {
        m.stuckClock += count;
    } else {
        m.stuckClock = 0;
    }
    if (m.stuckClock >= kStuckReset) {
        m.stuckClock = 0;
    }

    // 20. The inputs.
    const double clock = m.stuckClock;
    // Up to kStuckStart and from kReverseEnd the car drives forward; the wheels are straight from
    // kReverseEnd to kStraightUntil and whenever the car is airborne.
    if (clock <= kStuckStart || clock >= kReverseEnd) {
        double shown = steer;
        if ((clock >= kReverseEnd && clock < kStraightUntil) || s.airborne != 0) {
            shown = 0;
        }
        // With boldness 0.75, cruising needs bend_factor below 1.1675, an aim at offset 4 or
        // beyond and |steer| under 6.75; boost also needs a full charge, the ground and no brake.
        const bool cruising = bend_factor < m.boldness * 0.13 + 1.07 && reach > 3 && std::fabs(steer) < m.boldness * 5.0 + 3.0;
        const bool boost = s.boostCharge >= 100 && s.airborne == 0 && brake == 0 &&
                           (cruising || (full_zone && difficulty == 0)) && !no_boost_here(track, section, u);
        out.throttle = static_cast<int32_t>(throttle);
        out.brake = static_cast<int32_t>(brake);
        out.steering = static_cast<int32_t>(shown);
        out.boost = boost ? 1 : 0;
    } else {
        // Until kReverseSteer the car backs up with straight wheels, then with at least 70 towards
        // steer's side; the sent value is negated, and must-finish places force -100, which goes
        // out as 100.
        double shown = 0;
        if (clock >= kReverseSteer) {
            shown = std::fabs(steer) < 70 ? (steer < 0 ? -70.0 : 70.0) : steer;
            if (must_finish_reversing(track, u, side)) {
                shown = -100;
            }
        }
        out.throttle = 0;
        out.brake = static_cast<int32_t>(reverse_brake);
        out.steering = static_cast<int32_t>(-shown);
        out.boost = 0;
    }

    // 21.
    hand_over(world, car, out);
    m.lastThrottle = out.throttle;
    // u is what step 1 falls back to the next time the car is off the chain.
    m.lastSection = u;
    return out;
}

// Sends a ControlInputs whose throttle holds kRecallInputs and whose other fields keep their
// defaults.
void driver_reapply(RaceWorld& world, int32_t car) {
    ControlInputs again;
    again.throttle = kRecallInputs;
    hand_over(world, car, again);
}

// While paused zero inputs are applied and the wait is not counted down; an inactive car gets
// nothing. After a decision the wait is set to the car count and lowered at once, so with 6 cars
// each decision is followed by 5 repeats.
void autodrive_unit(RaceWorld& world, int32_t car) {
    ComputerDrivers& ai = world.computer;
    if (world.flags.paused != 0) {
        hand_over(world, car, ControlInputs{});
        return;
    }
    if (!car_active(world, car)) {
        return;
    }
    const bool may_think = race_running(world.race) || world.race.startCountdown > 170.0;
    if (may_think && ai.autodrive_wait <= 0) {
        DriverThink(world, car);
        ai.autodrive_wait = std::max(1, world.cars.count);
    } else {
        driver_reapply(world, car);
    }
    --ai.autodrive_wait;
    // The automatic gearbox runs every unit, between decisions too, but not in neutral.
    if (world.drivers.records[static_cast<size_t>(car)].autoGearbox == 1 && world.cars.state[static_cast<size_t>(car)].gear != 0) {
        AutoGearbox(world, car);
    }
}

}  // namespace zv
