#pragma once

// The texts a screen drew, each with its glyph box (through the 2D engine's box observer), and the
// check every layout test makes of them: inside the area, clear of each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/font.h"

namespace zv::test {

struct DrawnText {
    std::string text;
    TextBox box;
};

inline std::vector<DrawnText>& drawn_texts() {
    static std::vector<DrawnText> drawn;
    return drawn;
}

// The observer to hand to text_set_box_observer.
inline void record_drawn_text(const char* text, const TextBox& box) { drawn_texts().push_back({text, box}); }

// Fails for each drawn text that leaves `area` and for each pair that cover each other. Boxes may
// share their last `shared_rows` rows (the accent row above the capitals of the line below).
inline void check_drawn_texts(const std::string& where, const TextBox& area, const char* area_name,
                              int32_t shared_rows = 0) {
    const std::vector<DrawnText>& drawn = drawn_texts();
    for (size_t i = 0; i < drawn.size(); ++i) {
        const DrawnText& d = drawn[i];
        const TextBox& a = d.box;
        EXPECT_TRUE(a.left >= area.left && a.right <= area.right && a.top >= area.top && a.bottom <= area.bottom)
            << where << ": \"" << d.text << "\" at " << a.left << "," << a.top << " to " << a.right << "," << a.bottom
            << " leaves the " << area_name;
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const TextBox& b = drawn[j].box;
            const bool cover = a.left < b.right && b.left < a.right && a.top < b.bottom - shared_rows &&
                               b.top < a.bottom - shared_rows;
            EXPECT_FALSE(cover) << where << ": \"" << d.text << "\" and \"" << drawn[j].text << "\" cover each other";
        }
    }
}

}  // namespace zv::test
