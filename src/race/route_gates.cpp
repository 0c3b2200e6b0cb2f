/*
 * Builds the computer drivers' route gates from the track's gate records: for each section and
 * route slot, LoadRouteGates reads a record, turns its two named shape vertices into world points
 * and stores the gate in the pool, adding a placeholder where the slot holds kSlotRouteShorter. A
 * second pass gives every real gate its angles, inset inner points and aim toward the next gate
 * that FindNextGate finds. FindNextGate walks the sections circularly, and FreeRouteGates empties
 * the table so that no next gate is found afterwards.
 */
#include "race/route_gates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/placements.h"
#include "engine/shapes.h"
#include "platform/le_bytes.h"
#include "platform/random.h"
#include "race/driver_personality.h"
#include "race/race_world.h"
#include "race/track_file_layout.h"

namespace zv {
namespace {

constexpr int32_t kInnerInset = 18;

// Sections of track 0's crest jump, which the computer drivers never aim into.
bool skipped_crest(int32_t track, int32_t section) { return track == 0 && section >= 171 && section <= 173; }

// Negative input wraps too: wrap(-1, 40) is 39.
int32_t wrap(int32_t section, int32_t n) {
    const int32_t s = section % n;
    return s < 0 ? s + n : s;
}

// Appends to the pool and returns the new gate's index; used is always the next free slot.
int16_t add_gate(RouteGates& gates, const RouteGate& g) {
    gates.pool[static_cast<size_t>(gates.used)] = g;
    return static_cast<int16_t>(gates.used++);
}

std::array<int32_t, 3> midpoint(const std::array<int32_t, 3>& a, const std::array<int32_t, 3>& b) {
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

RouteGate make_gate(uint8_t kind, uint8_t split, const std::array<int32_t, 3>& a, const std::array<int32_t, 3>& b) {
    RouteGate g;
    g.kind = kind;
    g.split = split;
    g.a = a;
    g.b = b;
    return g;
}

// Direction and slope from one point to another.
void aim(const std::array<double, 3>& from, const std::array<double, 3>& to, float& dir, float& slope) {
    dir = static_cast<float>(std::atan2(to[2] - from[2], to[0] - from[0]));
    slope = static_cast<float>(std::atan2(to[1] - from[1], to[0] - from[0]));
}

std::array<double, 3> point(const std::array<int32_t, 3>& p) { return {1.0 * p[0], 1.0 * p[1], 1.0 * p[2]}; }
std::array<double, 3> middle(const RouteGate& g) {
    return {(g.a[0] + g.b[0]) * 0.5, (g.a[1] + g.b[1]) * 0.5, (g.a[2] + g.b[2]) * 0.5};
}

}  // namespace

void fill_computer_driver_personalities(RaceWorld& world) { fill_driver_minds(world); }

bool LoadRouteGates(RaceWorld& world, const int32_t* placements, const int32_t* mesh, const uint8_t* tri,
                    size_t tri_size, std::string* problem) {
    RouteGates& gates = world.track.gates;
    const SectionChain& chain = world.track.chain;
    fill_computer_driver_personalities(world);
    // The random generator is seeded from car 0's x position truncated to 16 bits, so the same
    // start position gives the same draws.
    zv_srand(static_cast<uint16_t>(static_cast<int32_t>(world.cars.state[0].x)));
    gates.used = 0;
    gates.sections = chain.count;
    gates.track = world.setup.track;
    for (int32_t k = 0; k < chain.count; ++k) {
        // Both entries start at -1 (no gate), which the second pass and FindNextGate skip.
        gates.list[static_cast<size_t>(k)] = {-1, -1};
        gates.piece[static_cast<size_t>(k)] = chain.sections[static_cast<size_t>(k)].piece;
    }
    for (int32_t k = 0; k < chain.count; ++k) {
        std::array<int16_t, 2>& list = gates.list[static_cast<size_t>(k)];
        size_t next = 0;
        // next counts the filled entries: a split gate fills both and ends the loop before slot 1.
        for (size_t slot = 0; slot < 2 && next < 2; ++slot) {
            const int32_t p = chain.sections[static_cast<size_t>(k)].piece[slot];
            // A placeholder takes an entry without geometry; the second pass and FindNextGate pass
            // over it.
            if (p == kSlotRouteShorter) {
                RouteGate placeholder;
                placeholder.placeholder = 1;
                list[next++] = add_gate(gates, placeholder);
                continue;
            }
            if (p < 0) {
                continue;
            }
            // A record the file is too short for reads as zeros.
            std::array<uint8_t, kGateRecordBytes> record{};
            const size_t at = gate_record_at(p);
            if (fits(tri_size, at, kGateRecordBytes)) {
                std::copy(tri + at, tri + at + kGateRecordBytes, record.begin());
            }
            const Placement place = placement_at(placements, p);
            const int32_t* shape = mesh + place.shape_offset;
            const int32_t ends[2] = {static_cast<int16_t>(read_le16(record.data() + kGateEndAAt)),
                                     static_cast<int16_t>(read_le16(record.data() + kGateEndBAt))};
            std::array<std::array<int32_t, 3>, 2> w{};
            for (size_t e = 0; e < 2; ++e) {
                // An end vertex outside the piece's shape fails the whole load, with the reason
                // written to problem when it is given.
                if (ends[e] < 0 || ends[e] >= shape_vertex_count(shape)) {
                    if (problem != nullptr) {
                        char text[160];
                        std::snprintf(text, sizeof text, "the gate of piece %d names vertex %d of a shape of %d", p,
                                      ends[e], shape_vertex_count(shape));
                        *problem = text;
                    }
                    return false;
                }
                const int32_t* v = shape_vertices(shape) + 3 * ends[e];
                // x and z are offset by the placement and kLevelOrigin, and the height is flipped
                // from the shape's downward axis.
                w[e] = {v[0] + place.x + kLevelOrigin, place.y - v[1], v[2] + place.z + kLevelOrigin};
            }
            const uint8_t kind = record[kGateKindAt];
            const uint8_t split = record[kGateSplitAt];
            // A split code of 1 or 2 on slot 0 halves the gate at its midpoint into one gate per
            // entry: code 1 puts the b half first, code 2 the a half.
            if (slot == 0 && (split == 1 || split == 2)) {
                const std::array<int32_t, 3> mid = midpoint(w[0], w[1]);
                if (split == 1) {
                    list[0] = add_gate(gates, make_gate(kind, split, mid, w[1]));
                    list[1] = add_gate(gates, make_gate(kind, split, w[0], mid));
                } else {
                    list[0] = add_gate(gates, make_gate(kind, split, w[0], mid));
                    list[1] = add_gate(gates, make_gate(kind, split, mid, w[1]));
                }
                next = 2;
                continue;
            }
            // Otherwise the gate fills the next free entry, so a section whose slot-0 piece is
            // negative gets its slot-1 gate in entry 0.
            list[next++] = add_gate(gates, make_gate(kind, split, w[0], w[1]));
        }
    }
    for (int32_t k = 0; k < chain.count; ++k) {
        for (int32_t slot = 0; slot < 2; ++slot) {
            const int16_t index = gates.list[static_cast<size_t>(k)][static_cast<size_t>(slot)];
            if (index < 0 || gates.pool[static_cast<size_t>(index)].placeholder != 0) {
                continue;
            }
            RouteGate& g = gates.pool[static_cast<size_t>(index)];
            // angleAB points from a to b and angleBA the other way, so innerA and innerB lie
            // kInnerInset units inside each end along the gate.
            g.angleAB = static_cast<float>(std::atan2(1.0 * g.b[2] - g.a[2], 1.0 * g.b[0] - g.a[0]));
            g.angleBA = static_cast<float>(std::atan2(1.0 * g.a[2] - g.b[2], 1.0 * g.a[0] - g.b[0]));
            g.innerA = {static_cast<int32_t>(g.a[0] + kInnerInset * std::cos(g.angleAB)),
                        static_cast<int32_t>(g.a[2] + kInnerInset * std::sin(g.angleAB))};
            g.innerB = {static_cast<int32_t>(g.b[0] + kInnerInset * std::cos(g.angleBA)),
                        static_cast<int32_t>(g.b[2] + kInnerInset * std::sin(g.angleBA))};
            // Each gate aims at the next usable gate on its slot, starting from the following
            // section; when none exists, its aim fields keep their defaults.
            const GateRef n = FindNextGate(gates, k + 1, slot, +1);
            if (n.section < 0) {
                continue;
            }
            const RouteGate& to = *gate_at(gates, n.section, n.slot);
            aim(point(g.a), point(to.a), g.dirA, g.slopeA);
            aim(middle(g), middle(to), g.dirMid, g.slopeMid);
            aim(point(g.b), point(to.b), g.dirB, g.slopeB);
        }
    }
    return true;
}

GateRef FindNextGate(const RouteGates& gates, int32_t section, int32_t slot, int32_t step) {
    const int32_t n = gates.sections;
    if (n <= 0 || (slot != 0 && slot != 1)) {
        return {};
    }
    int32_t s = wrap(section, n);
    // Every section is looked at once: a track without a usable gate has none to give.
    for (int32_t tries = 0; tries < n; ++tries, s = wrap(s + step, n)) {
        const std::array<int16_t, 2>& list = gates.list[static_cast<size_t>(s)];
        // If the requested slot is empty the other one is used, so a single-route section serves
        // both slots.
        const int32_t used = list[static_cast<size_t>(slot)] >= 0 ? slot : 1 - slot;
        const int16_t g = list[static_cast<size_t>(used)];
        if (g < 0 || gates.pool[static_cast<size_t>(g)].placeholder != 0) {
            continue;
        }
        // A section with one gate that directly follows a section with two is passed over.
        if (list[1] < 0 && gates.list[static_cast<size_t>(wrap(s - 1, n))][1] >= 0) {
            continue;
        }
        if (skipped_crest(gates.track, s)) {
            continue;
        }
        // The answer names the section, the slot actually used and that slot's piece.
        return {s, used, gates.piece[static_cast<size_t>(s)][static_cast<size_t>(used)]};
    }
    return {};
}

int32_t FreeRouteGates(RaceWorld& world) {
    RouteGates& gates = world.track.gates;
    // Only the counts are cleared; with sections at 0, FindNextGate finds no gate. The return
    // value is always 1.
    gates.used = 0;
    gates.sections = 0;
    return 1;
}

}  // namespace zv
