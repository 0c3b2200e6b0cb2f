/*
 * Packs small 8-bit images into shared 64 KB pages and frees them again. A request first tries
 * shelves of exactly its height for a gap wide enough. Failing that, it opens a new shelf in the
 * first page with enough free rows, else in a fresh zeroed page. Pages, shelves and slots are kept
 * in sorted lists so that gaps are found by walking them, while a second index by height spares a
 * scan of every page. Release recovers page, row and column from the pixel address alone, and
 * emptied shelves and pages are freed at once.
 */
#include "engine/atlas.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zv {
namespace {

struct Slot {
    int32_t x0;
    int32_t x1;  // exclusive
};

struct Page;

struct Shelf {
    Page* page;
    int32_t y0;
    int32_t height;
    // find_gap walks the slots left to right and needs this order; atlas_pack inserts in place to
    // keep it.
    std::vector<Slot> slots;  // in order of x
};

struct Page {
    uint8_t* base;
    std::vector<Shelf*> shelves;  // in order of starting row
};

// Declared ahead because AtlasState's destructor calls it before its definition.
void free_all_pages();

struct AtlasState {
    std::vector<Page*> pages;                                 // most recent first
    // Indexed directly by shelf height 1..256; entry 0 stays empty.
    std::array<std::vector<Shelf*>, kAtlasPageSize + 1> by_height;  // most recent first
    // The pages outlive every caller; give them back when the program ends.
    ~AtlasState() { free_all_pages(); }
};

AtlasState g_atlas;

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Left end of the first gap of at least width columns, or -1.
int32_t find_gap(const Shelf& shelf, int32_t width) {
    int32_t x = 0;
    for (const Slot& slot : shelf.slots) {
        if (slot.x0 - x >= width) {
            return x;
        }
        x = slot.x1;
    }
    // With slots [0,10) and [30,40): width 15 fits between them and gives 10; width 25 does not,
    // so the tail (256 - 40 = 216 columns) gives 40.
    return kAtlasPageSize - x >= width ? x : -1;
}

// First row of the first run of at least height free rows, or -1.
int32_t find_rows(const Page& page, int32_t height) {
    int32_t y = 0;
    for (const Shelf* shelf : page.shelves) {
        if (shelf->y0 - y >= height) {
            return y;
        }
        // Shelves must be in order of y0 for this walk, as slots are for find_gap.
        y = shelf->y0 + shelf->height;
    }
    return kAtlasPageSize - y >= height ? y : -1;
}

Shelf* new_shelf(int32_t height) {
    Page* page = nullptr;
    int32_t y0 = -1;
    for (Page* candidate : g_atlas.pages) {
        y0 = find_rows(*candidate, height);
        if (y0 >= 0) {
            page = candidate;
            break;
        }
    }
    if (page == nullptr) {
        // Alignment equal to the page size leaves the base's low 16 bits zero, which
        // atlas_release's mask depends on; the memset makes unused texels read as 0.
        auto* base = static_cast<uint8_t*>(std::aligned_alloc(kAtlasPageBytes, kAtlasPageBytes));
        if (base == nullptr) {
            return nullptr;
        }
        std::memset(base, 0, kAtlasPageBytes);
        page = new Page{base, {}};
        g_atlas.pages.insert(g_atlas.pages.begin(), page);
        y0 = 0;
    }
    auto* shelf = new Shelf{page, y0, height, {}};
    const auto at = std::find_if(page->shelves.begin(), page->shelves.end(),
                                 [y0](const Shelf* s) { return s->y0 > y0; });
    page->shelves.insert(at, shelf);
    auto& list = g_atlas.by_height[static_cast<size_t>(height)];
    // Newest first, so atlas_pack tries the most recent shelf of this height before older ones.
    list.insert(list.begin(), shelf);
    return shelf;
}

void free_page(Page* page) {
    g_atlas.pages.erase(std::find(g_atlas.pages.begin(), g_atlas.pages.end(), page));
    std::free(page->base);
    delete page;
}

}  // namespace

uint8_t* atlas_pack(const uint8_t* pixels, int32_t pitch, int32_t width, int32_t height) {
    if (width < 1 || width > kAtlasPageSize || height < 1 || height > kAtlasPageSize) {
        return nullptr;
    }
    Shelf* shelf = nullptr;
    int32_t x0 = -1;
    // Only shelves of exactly this height are candidates: a 10-row image never goes into a 12-row
    // shelf.
    for (Shelf* candidate : g_atlas.by_height[static_cast<size_t>(height)]) {
        x0 = find_gap(*candidate, width);
        if (x0 >= 0) {
            shelf = candidate;
            break;
        }
    }
    if (shelf == nullptr) {
        shelf = new_shelf(height);
        if (shelf == nullptr) {
            return nullptr;
        }
        x0 = 0;
    }
    const auto at = std::find_if(shelf->slots.begin(), shelf->slots.end(),
                                 [x0](const Slot& s) { return s.x0 > x0; });
    shelf->slots.insert(at, Slot{x0, x0 + width});
    // For y0 = 20 and x0 = 40 this is base + 5160; source rows then advance by `pitch`,
    // destination rows by 256.
    uint8_t* first = shelf->page->base + shelf->y0 * kAtlasPageSize + x0;
    for (int32_t row = 0; row < height; ++row) {
        std::memcpy(first + row * kAtlasPageSize, pixels + static_cast<ptrdiff_t>(row) * pitch,
                    static_cast<size_t>(width));
    }
    return first;
}

void atlas_release(const uint8_t* pixel) {
    const uintptr_t p = address(pixel);
    const auto page_it = std::find_if(g_atlas.pages.begin(), g_atlas.pages.end(),
                                      [p](const Page* page) { return address(page->base) == (p & ~uintptr_t{0xFFFF}); });
    if (page_it == g_atlas.pages.end()) {
        return;
    }
    Page* page = *page_it;
    // Offset 5160 = 0x1428 gives row 0x14 = 20 and column 0x28 = 40. Any address that is not the
    // first pixel of a live slot matches no page, shelf or slot start and leaves the atlas
    // unchanged.
    const int32_t row = static_cast<int32_t>((p >> 8) & 0xFF);
    const int32_t column = static_cast<int32_t>(p & 0xFF);
    const auto shelf_it =
        std::find_if(page->shelves.begin(), page->shelves.end(), [row](const Shelf* s) { return s->y0 == row; });
    if (shelf_it == page->shelves.end()) {
        return;
    }
    Shelf* shelf = *shelf_it;
    const auto slot_it = std::find_if(shelf->slots.begin(), shelf->slots.end(),
                                      [column](const Slot& s) { return s.x0 == column; });
    if (slot_it == shelf->slots.end()) {
        return;
    }
    shelf->slots.erase(slot_it);
    if (!shelf->slots.empty()) {
        return;
    }
    // An emptied shelf leaves both the page's list and the height index before it is deleted, so
    // neither holds a dangling entry.
    page->shelves.erase(shelf_it);
    auto& list = g_atlas.by_height[static_cast<size_t>(shelf->height)];
    list.erase(std::find(list.begin(), list.end(), shelf));
    delete shelf;
    if (page->shelves.empty()) {
        free_page(page);
    }
}

// Every pointer atlas_pack handed out becomes invalid.
void atlas_reset() { free_all_pages(); }

namespace {

void free_all_pages() {
    for (Page* page : g_atlas.pages) {
        for (Shelf* shelf : page->shelves) {
            delete shelf;
        }
        std::free(page->base);
        delete page;
    }
    g_atlas.pages.clear();
    for (auto& list : g_atlas.by_height) {
        list.clear();
    }
}

}  // namespace

int32_t atlas_page_count() { return static_cast<int32_t>(g_atlas.pages.size()); }

// Empty shelves are freed at once, so this counts only shelves holding at least one slot.
int32_t atlas_shelf_count() {
    int32_t n = 0;
    for (const Page* page : g_atlas.pages) {
        n += static_cast<int32_t>(page->shelves.size());
    }
    return n;
}

}  // namespace zv
