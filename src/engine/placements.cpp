/*
 * Validates a placement file against its mesh file before use. The count must fit the file's
 * words, and each placement's shape offset must pass shape_check inside the mesh. The first
 * problem found is reported as text, or, through check_placements_or_exit, ends the program.
 */
#include "engine/placements.h"

#include <cinttypes>
#include <cstdio>

#include "engine/shapes.h"
#include "platform/fatal.h"

namespace zv {

bool placements_check(const int32_t* placements, size_t placement_words, const int32_t* mesh, size_t mesh_words,
                      int64_t texture_bytes, std::string* problem) {
    char text[200];
    auto fail = [&](const char* what) {
        if (problem != nullptr) {
            *problem = what;
        }
        return false;
    };
    if (placements == nullptr || placement_words < 1) {
        return fail("no placement count");
    }
    const int64_t count = placements[0];
    // The product is taken in 64 bits so a huge count cannot wrap; the earlier check that there is
    // at least one word keeps placement_words - 1 from wrapping. For example, 11 words hold the
    // count and at most two placements.
    if (count < 0 || static_cast<uint64_t>(count) * kPlacementWords > placement_words - 1) {
        std::snprintf(text, sizeof text, "%" PRId64 " placements do not fit its %zu words", count, placement_words);
        return fail(text);
    }
    for (int32_t i = 0; i < count; ++i) {
        const Placement p = placement_at(placements, i);
        std::string shape_problem;
        if (p.shape_offset < 0 ||
            !shape_check(mesh, mesh_words, static_cast<size_t>(p.shape_offset), texture_bytes, &shape_problem)) {
            if (p.shape_offset < 0) {
                shape_problem = "negative shape offset";
            }
            // snprintf cuts the message at 199 characters, and the check stops at the first bad
            // placement.
            std::snprintf(text, sizeof text, "placement %d (kind %d): %s", i, p.kind, shape_problem.c_str());
            return fail(text);
        }
    }
    return true;
}

void check_placements_or_exit(const char* placement_file, const int32_t* placements, size_t placement_words,
                              const char* mesh_file, const int32_t* mesh, size_t mesh_words, int64_t texture_bytes) {
    std::string problem;
    if (!placements_check(placements, placement_words, mesh, mesh_words, texture_bytes, &problem)) {
        fatal_exit(1, "Bad placements in %s with %s: %s\n", placement_file, mesh_file, problem.c_str());
    }
}

}  // namespace zv
