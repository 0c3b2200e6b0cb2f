/*
 * Loads the eight menu font files in table order, keeping one handle per menu font index, and maps
 * an index to its handle. Loading stops at the first file that yields no handle and reports its
 * index. On a first load that slot and every later one keep -1, which menu_font also answers for
 * indices out of range.
 */
#include "frontend/menu_fonts.h"

#include <array>
#include <cstddef>

#include "engine/font.h"

namespace zv {
namespace {

constexpr const char* kMenuFontFiles[kMenuFontCount] = {
    "quorvath\\data\\red_dark.lft", "quorvath\\data\\red_lite.lft", "quorvath\\data\\bluedark.lft",
    "quorvath\\data\\bluelite.lft", "quorvath\\data\\red_grey.lft", "quorvath\\data\\bluegrey.lft",
    "fonts\\mini.lft",              "fonts\\small.lft",
};

std::array<int32_t, kMenuFontCount> g_menu_fonts = {-1, -1, -1, -1, -1, -1, -1, -1};

}  // namespace

int32_t menu_fonts_load() {
    for (int32_t i = 0; i < kMenuFontCount; ++i) {
        const int32_t handle = font_load(kMenuFontFiles[i], 0);
        g_menu_fonts[static_cast<size_t>(i)] = handle;
        if (handle == -1) {
            return i;
        }
        font_slot(handle)->proportional = 1;
    }
    return -1;
}

int32_t menu_font(int32_t index) {
    return index >= 0 && index < kMenuFontCount ? g_menu_fonts[static_cast<size_t>(index)] : -1;
}

}  // namespace zv
