#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/render_commands.h"
#include "engine/world.h"

namespace zv {

// Command memory, links and depth buckets of one view.

// Empties the buckets and the draw list and starts the command memory from its beginning.
void commands_begin(EngineTables& tables);
// Room for a command of `words` eight-byte words at the current link, or null when the links or
// the command memory are used up (the face is then counted as dropped).
void* command_room(size_t words);
// Files the command just written into `room` in its bucket (0 ... kBucketCount - 1) and moves
// the next link past it.
void command_file(size_t words, int32_t bucket);
int32_t commands_used();
int32_t commands_dropped();
// Walks the buckets far to near into the draw list (null-terminated) and empties them.
DrawCommand** commands_flatten(EngineTables& tables);

template <typename T>
T* command_new(int32_t type) {
    void* room = command_room(command_words<T>());
    if (room == nullptr) {
        return nullptr;
    }
    T* command = new (room) T{};
    reinterpret_cast<DrawCommand*>(command)->type = type;
    return command;
}

template <typename T>
void command_file(int32_t bucket) {
    command_file(command_words<T>(), bucket);
}

}  // namespace zv
