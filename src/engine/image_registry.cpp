/*
 * Keeps registered images in a growable table of owned copies indexed by id; slot 0 is never
 * handed out, so 0 can mean refusal. New ids come from a free hint that moves past filled slots.
 * Each registration tries to pack the copy's pixels into an atlas page, and the old page is
 * released when an entry is replaced or removed. image_find falls back to one shared default
 * record, and image_registry_reset clears both the table and the atlas.
 */
#include "engine/image_registry.h"

#include <memory>
#include <vector>

#include "engine/atlas.h"

namespace zv {
namespace {

constexpr int32_t kRegistryGrowth = 1000;

struct Registry {
    std::vector<std::unique_ptr<ImageRecord>> entries;
    // Lowest id that may be free; it starts at 1 so id 0 is never handed out.
    int32_t free_hint = 1;
};

Registry g_registry;

const ImageRecord& default_record() {
    static const ImageRecord record{"default", 0, 0, nullptr, 0, false};
    return record;
}

int32_t size() { return static_cast<int32_t>(g_registry.entries.size()); }

void release(ImageRecord& record) {
    if (record.packed) {
        atlas_release(record.pixels);
    }
}

}  // namespace

int32_t image_register(const ImageRecord& record, int32_t id) {
    if (id == 0) {
        // An entry filled by an explicit id may sit at the hint; never hand it out again.
        while (g_registry.free_hint < size() &&
               g_registry.entries[static_cast<size_t>(g_registry.free_hint)] != nullptr) {
            ++g_registry.free_hint;
        }
        // Grows in steps of kRegistryGrowth: with an empty table and hint 1, the first call
        // resizes to 1000 entries and hands out id 1.
        while (g_registry.free_hint >= size()) {
            g_registry.entries.resize(g_registry.entries.size() + kRegistryGrowth);
        }
        id = g_registry.free_hint;
        // Moves the hint to the next empty slot past id, or to size() when none is left; the next
        // call then grows the table.
        int32_t next = id + 1;
        while (next < size() && g_registry.entries[static_cast<size_t>(next)] != nullptr) {
            ++next;
        }
        g_registry.free_hint = next;
    } else if (id < 0 || id >= size()) {
        return 0;
    }
    auto& slot = g_registry.entries[static_cast<size_t>(id)];
    if (slot != nullptr) {
        release(*slot);
    }
    auto copy = std::make_unique<ImageRecord>(record);
    // When atlas_pack answers null, the copy keeps the caller's pixel pointer and pitch and stays
    // unpacked.
    copy->packed = false;
    if (uint8_t* packed = atlas_pack(record.pixels, record.pitch, record.width, record.height)) {
        copy->pixels = packed;
        copy->pitch = kAtlasPageSize;
        copy->packed = true;
    }
    slot = std::move(copy);
    return id;
}

void image_unregister(int32_t id) {
    if (id <= 0 || id >= size()) {
        return;
    }
    auto& slot = g_registry.entries[static_cast<size_t>(id)];
    if (slot != nullptr) {
        release(*slot);
        slot.reset();
    }
    if (id < g_registry.free_hint) {
        g_registry.free_hint = id;
    }
}

const ImageRecord* image_find(int32_t id) {
    if (id <= 0 || id >= size() || g_registry.entries[static_cast<size_t>(id)] == nullptr) {
        return &default_record();
    }
    return g_registry.entries[static_cast<size_t>(id)].get();
}

ImageRecord image_get(int32_t id) { return *image_find(id); }

void image_registry_reset() {
    g_registry.entries.clear();
    g_registry.free_hint = 1;
    atlas_reset();
}

int32_t image_registry_size() { return size(); }

}  // namespace zv
