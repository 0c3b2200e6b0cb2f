#pragma once

// The section chain: a level's road pieces in driving order, one section per step, with a second
// slot where the road forks. Header-only so that the data-set builder's checker walks its tracks
// with this very code.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/placements.h"

namespace zv {

inline constexpr int32_t kMaxSections = 1500;
inline constexpr int32_t kMaxTrackObjects = 1500;
// Slot values: no piece at all, and no piece because the other route is longer here.
inline constexpr int32_t kSlotEmpty = -1;
inline constexpr int32_t kSlotRouteShorter = -2;

// Kind codes of the level's placed objects that shape the chain.
enum TrackPieceKind : int32_t {
    kPieceStart = 0,
    kPieceMarker = 1,  // the first one gives section 0 its heading
    kPieceRoad = 2,
    kPieceFork = 3,
    kPieceRoute0 = 4,
    kPieceRoute1 = 5,
    kPieceJoin = 6,
    kPieceLinked = 7,  // the chain jumps to the nearest other unused one
    kPieceOffRoad = 8,
    kPieceRoadAlt = 9,
};
// Pieces up to this kind are re-centred on their road faces.
inline constexpr int32_t kMaxRecentredKind = 50;
inline bool is_road_piece(int32_t kind) { return kind < 50 && kind != kPieceOffRoad; }

struct TrackSection {
    std::array<int32_t, 2> piece{kSlotEmpty, kSlotEmpty};  // placed object per route
    std::array<double, 2> heading{-1.0, -1.0};             // towards the next piece of the route
};

// What the walk needs of a placed object: its plain kind and its (re-centred) position.
struct ChainPiece {
    int32_t kind;
    int32_t x, y, z;
};

struct SectionChain {
    std::array<TrackSection, kMaxSections> sections{};
    int32_t count = 0;  // N
    std::array<int32_t, kMaxTrackObjects> object_section{};  // negative on route 1 of a fork
    std::array<double, kMaxTrackObjects> object_heading{};
    int32_t road_pieces = 0;
};

// Heights count double: pieces stacked at a crossing are far apart.
inline double chain_distance(const ChainPiece& p, const ChainPiece& q) {
    const double dx = static_cast<double>(p.x) - q.x;
    const double dy = 2.0 * (static_cast<double>(p.y) - q.y);
    const double dz = static_cast<double>(p.z) - q.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Heading from p towards q in [0, 2 pi).
inline double chain_heading(const ChainPiece& p, const ChainPiece& q) {
    constexpr double kTwoPi = 6.283185307179586;
    double h = -std::atan2(static_cast<double>(p.x) - q.x, static_cast<double>(p.z) - q.z);
    if (h < 0) {
        h += kTwoPi;
    } else if (h >= kTwoPi) {
        h -= kTwoPi;
    }
    return h;
}

namespace section_chain_detail {

template <size_t N>
int32_t nearest(const ChainPiece* pieces, int32_t count, int32_t from, const std::array<int32_t, N>& kinds,
                const std::vector<bool>& used) {
    int32_t best = -1;
    double best_d = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (used[static_cast<size_t>(i)] || i == from) {
            continue;
        }
        bool wanted = false;
        for (int32_t k : kinds) {
            wanted = wanted || pieces[i].kind == k;
        }
        if (!wanted) {
            continue;
        }
        const double d = chain_distance(pieces[from], pieces[i]);
        if (best < 0 || d < best_d) {  // ties keep the first in list order
            best = i;
            best_d = d;
        }
    }
    return best;
}

template <typename... A>
bool fail(std::string* problem, const char* fmt, A... args) {
    if (problem != nullptr) {
        char text[200];
        std::snprintf(text, sizeof text, fmt, args...);
        *problem = text;
    }
    return false;
}

}  // namespace section_chain_detail

// Walks the chain from the first start piece: the nearest unused piece of kind 2, 3, 7 or 9
// each step; a fork's route 0 (kinds 4 and 6) fills slot 0 of its sections, then its route 1
// (kinds 5 and 6) fills slot 1 of the same sections with negative section numbers; both routes
// end at the same join, which the chain then goes on from. Every piece taken on either route is a
// step; the walk ends after the road-piece count minus 3 steps or when no piece is left, and the
// last section leads back to the start. Fails (with `problem`) on a level without a start piece
// or marker, a route without its join, a second route longer than the first, two routes ending at
// different joins, or more sections than the table holds.
inline bool walk_section_chain(const ChainPiece* pieces, int32_t count, SectionChain& chain, std::string* problem) {
    using section_chain_detail::fail;
    using section_chain_detail::nearest;
    chain.count = 0;
    chain.road_pieces = 0;
    if (count < 0 || count > kMaxTrackObjects) {
        return fail(problem, "%d placed objects, the track keeps %d", count, kMaxTrackObjects);
    }
    chain.object_section.fill(kNoSection);
    chain.object_heading.fill(0.0);
    chain.sections.fill(TrackSection{});
    int32_t start = -1;
    int32_t marker = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (pieces[i].kind == kPieceStart && start < 0) {
            start = i;
        }
        if (pieces[i].kind == kPieceMarker && marker < 0) {
            marker = i;
        }
        chain.road_pieces += is_road_piece(pieces[i].kind) ? 1 : 0;
    }
    if (start < 0) {
        return fail(problem, "no start piece (kind 0)");
    }
    if (marker < 0) {
        return fail(problem, "no direction marker (kind 1)");
    }
    std::vector<bool> used(static_cast<size_t>(count), false);
    auto head = [&](int32_t p, int32_t q) { return chain_heading(pieces[p], pieces[q]); };
    auto record = [&](int32_t p, int32_t slot1, double h) {
        if (chain.count >= kMaxSections) {
            return false;
        }
        TrackSection& s = chain.sections[static_cast<size_t>(chain.count)];
        s.piece = {p, slot1};
        s.heading = {h, slot1 == kSlotRouteShorter ? -2.0 : -1.0};
        chain.object_section[static_cast<size_t>(p)] = chain.count;
        chain.object_heading[static_cast<size_t>(p)] = h;
        ++chain.count;
        return true;
    };
    auto too_many = [&] { return fail(problem, "more than %d sections", kMaxSections); };
    record(start, kSlotEmpty, head(start, marker));
    used[static_cast<size_t>(start)] = true;
    int32_t cur = start;
    int32_t steps = 0;
    const int32_t limit = chain.road_pieces - 3;
    while (steps < limit) {
        const int32_t next =
            nearest(pieces, count, cur, std::array<int32_t, 4>{kPieceRoad, kPieceFork, kPieceLinked, kPieceRoadAlt}, used);
        if (next < 0) {
            break;
        }
        if (cur != start && !record(cur, kSlotEmpty, head(cur, next))) {
            return too_many();
        }
        used[static_cast<size_t>(next)] = true;
        ++steps;
        cur = next;
        if (pieces[cur].kind == kPieceLinked) {
            const int32_t partner = nearest(pieces, count, cur, std::array<int32_t, 1>{kPieceLinked}, used);
            if (partner >= 0) {
                if (!record(cur, kSlotEmpty, head(cur, partner))) {
                    return too_many();
                }
                used[static_cast<size_t>(partner)] = true;
                ++steps;
                cur = partner;
            }
        }
        if (pieces[cur].kind != kPieceFork) {
            continue;
        }
        // Route 0 to the join, which stays unused until route 1 has reached it too.
        const int32_t fork = cur;
        const int32_t fork_section = chain.count;
        int32_t prev = fork;
        int32_t join = -1;
        for (;;) {
            const int32_t x = nearest(pieces, count, prev, std::array<int32_t, 2>{kPieceRoute0, kPieceJoin}, used);
            if (x < 0) {
                return fail(problem, "route 0 of the fork at piece %d has no join", fork);
            }
            ++steps;
            if (!record(prev, prev == fork ? kSlotEmpty : kSlotRouteShorter, head(prev, x))) {
                return too_many();
            }
            if (pieces[x].kind == kPieceJoin) {
                join = x;
                break;
            }
            used[static_cast<size_t>(x)] = true;
            prev = x;
        }
        // Route 1 fills slot 1 of the same sections, from the fork's next section on.
        prev = fork;
        int32_t section = fork_section;
        for (;;) {
            const int32_t x = nearest(pieces, count, prev, std::array<int32_t, 2>{kPieceRoute1, kPieceJoin}, used);
            if (x < 0) {
                return fail(problem, "route 1 of the fork at piece %d has no join", fork);
            }
            if (prev != fork) {
                if (section >= chain.count) {
                    return fail(problem, "route 1 of the fork at piece %d is longer than its route 0", fork);
                }
                TrackSection& s = chain.sections[static_cast<size_t>(section)];
                s.piece[1] = prev;
                s.heading[1] = head(prev, x);
                chain.object_section[static_cast<size_t>(prev)] = -section;
                chain.object_heading[static_cast<size_t>(prev)] = s.heading[1];
            }
            if (pieces[x].kind == kPieceJoin) {
                if (x != join) {
                    return fail(problem, "the routes of the fork at piece %d end at different joins (%d, %d)", fork,
                                join, x);
                }
                break;
            }
            used[static_cast<size_t>(x)] = true;
            ++steps;
            prev = x;
            ++section;
        }
        used[static_cast<size_t>(join)] = true;
        cur = join;
    }
    if (cur != start && !record(cur, kSlotEmpty, head(cur, start))) {
        return too_many();
    }
    return true;
}

}  // namespace zv
