/*
 * Hands out sprite handles from a fixed pool and ties each one to a registered image.
 * sprite_pool_init must run before any sprite_create; it fills a stack of free handles.
 * sprite_create pops a handle to create a sprite, re-registers the image of a handle it is given
 * to update it, or unregisters the image and pushes the handle back to free it.
 */
#include <array>

#include "engine/draw2d.h"
#include "engine/image_registry.h"

namespace zv {
namespace {

// free_stack[0 … free_count - 1] holds the free handles, with the top at free_count - 1.
struct SpritePool {
    std::array<SpriteHandle, kSpriteHandleCount> handles{};
    std::array<SpriteHandle*, kSpriteHandleCount> free_stack{};
    int32_t free_count = 0;
};

SpritePool g_sprites;

// Copies only size, pixels and pitch; the caller sets the hotspot.
ImageRecord record_of(const SpriteDesc& desc) {
    ImageRecord record;
    record.width = desc.width;
    record.height = desc.height;
    record.pixels = desc.pixels;
    record.pitch = desc.pitch;
    return record;
}

}  // namespace

void sprite_pool_init() {
    for (int32_t i = 0; i < kSpriteHandleCount; ++i) {
        g_sprites.handles[static_cast<size_t>(i)] = SpriteHandle{};
        // The first handle ends up on top of the stack.
        g_sprites.free_stack[static_cast<size_t>(i)] = &g_sprites.handles[static_cast<size_t>(kSpriteHandleCount - 1 - i)];
    }
    g_sprites.free_count = kSpriteHandleCount;
}

// The arguments choose the case. A null handle creates a sprite, giving null when desc is null or
// the pool is empty. A handle whose image id is 0 is refused. A null desc frees the handle and
// returns null, and anything else updates the handle in place. Because freeing sets the id to 0,
// freeing twice returns null the second time instead of pushing the handle again.
SpriteHandle* sprite_create(const SpriteDesc* desc, SpriteHandle* handle) {
    if (handle == nullptr) {
        if (desc == nullptr || g_sprites.free_count == 0) {
            return nullptr;
        }
        SpriteHandle* fresh = g_sprites.free_stack[static_cast<size_t>(--g_sprites.free_count)];
        // Registers with 0, where an update below passes the handle's existing id.
        fresh->image_id = image_register(record_of(*desc), 0);
        fresh->hotspot_x = desc->hotspot_x;
        fresh->hotspot_y = desc->hotspot_y;
        return fresh;
    }
    if (handle->image_id == 0) {
        return nullptr;
    }
    if (desc == nullptr) {
        image_unregister(handle->image_id);
        handle->image_id = 0;
        g_sprites.free_stack[static_cast<size_t>(g_sprites.free_count++)] = handle;
        return nullptr;
    }
    image_register(record_of(*desc), handle->image_id);
    handle->hotspot_x = desc->hotspot_x;
    handle->hotspot_y = desc->hotspot_y;
    return handle;
}

int32_t sprite_free_count() { return g_sprites.free_count; }

}  // namespace zv
