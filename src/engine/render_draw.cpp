/*
 * Hands out command memory for one view from a region filled front to back, and files each command
 * as a link at the head of its depth bucket; commands_flatten then turns the buckets into the
 * null-terminated draw list. command_room does not advance the region, so each successful
 * command_room must be followed by command_file with the same word count before the next room is
 * asked for; otherwise the next command lands on the same memory.
 */
#include "engine/render_draw.h"

#include <algorithm>
#include <cstring>

namespace zv {
namespace {

struct CommandState {
    EngineTables* tables = nullptr;
    uint64_t* next = nullptr;  // where the next command goes
    uint64_t* end = nullptr;
    int32_t links_used = 0;
    int32_t dropped = 0;
};

CommandState g_commands;

}  // namespace

void commands_begin(EngineTables& tables) {
    g_commands.tables = &tables;
    g_commands.next = tables.command_memory;
    g_commands.end = tables.command_memory + kCommandWords;
    g_commands.links_used = 0;
    g_commands.dropped = 0;
    // Links of an earlier view that was never sorted would otherwise chain into the new ones.
    std::fill_n(tables.buckets, kBucketRoom, nullptr);
    tables.draw_list[0] = nullptr;
}

void* command_room(size_t words) {
    if (g_commands.tables == nullptr || g_commands.links_used >= kMaxCommands ||
        words > static_cast<size_t>(g_commands.end - g_commands.next)) {
        ++g_commands.dropped;
        return nullptr;
    }
    return g_commands.next;
}

void command_file(size_t words, int32_t bucket) {
    EngineTables& t = *g_commands.tables;
    CommandLink* link = &t.links[g_commands.links_used++];
    link->command = reinterpret_cast<DrawCommand*>(g_commands.next);
    link->next = t.buckets[bucket];
    t.buckets[bucket] = link;
    g_commands.next += words;
}

int32_t commands_used() { return g_commands.links_used; }
int32_t commands_dropped() { return g_commands.dropped; }

DrawCommand** commands_flatten(EngineTables& tables) {
    DrawCommand** out = tables.draw_list;
    int32_t n = 0;
    // Within one bucket the last command filed comes out first, because links are pushed at the
    // head.
    for (int32_t bucket = kBucketCount - 1; bucket >= 0; --bucket) {
        // Commands past kDrawListSize are left out of the list, but their buckets are still
        // emptied.
        for (CommandLink* link = tables.buckets[bucket]; link != nullptr && n < kDrawListSize; link = link->next) {
            out[n++] = link->command;
        }
        tables.buckets[bucket] = nullptr;
    }
    out[n] = nullptr;
    return out;
}

}  // namespace zv
