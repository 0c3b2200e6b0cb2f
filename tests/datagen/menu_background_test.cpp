/*
 * Checks MenuBkg.dat as built by datagen::build_menu_background. It tests the file's size, how its
 * label and value bands use colours relative to the menu panel's remap table, and each kind's band
 * record. It also checks that validate_menu_background passes the built file but rejects each of
 * several damaged copies. Offsets into the file come from the frontend's panel layout helpers, so
 * the tests read it the way the menu does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "datagen/generators.h"
#include "frontend/menu_panel_layout.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using datagen::Bytes;

Bytes built_file() {
    datagen::DataTree tree;
    datagen::build_menu_background(tree);
    const Bytes* file = tree.find("MenuBkg.dat");
    // An empty result makes the size assertion fail instead of reading a missing file.
    return file != nullptr ? *file : Bytes{};
}

// Returns the target of the first remap entry whose source matches, or the colour unchanged.
uint8_t remap(uint8_t c) {
    for (const MenuPanelRemap& r : kMenuPanelRemap) {
        if (r.from == c) {
            return r.to;
        }
    }
    return c;
}

// Every colour a kind's band shows: the body lines of every phase and both caps.
std::multiset<uint8_t> band_colours(const Bytes& file, int kind) {
    std::multiset<uint8_t> colours;
    for (int line = 0; line < kMenuPanelLines; ++line) {
        for (int phase = 0; phase < kMenuPanelPhases; ++phase) {
            const uint8_t* row = file.data() + menu_bkg_body_offset(kind, phase, line);
            colours.insert(row, row + kMenuPanelBodyWidth);
        }
        const uint8_t* caps = file.data() + menu_bkg_cap_offset(kind, line, false);
        // Reads both caps of a line as one run of 2 * kMenuPanelCapWidth bytes starting at the
        // offset given for false.
        colours.insert(caps, caps + 2 * kMenuPanelCapWidth);
    }
    // Removes every colour-0 pixel, so only painted colours count.
    colours.erase(0);
    return colours;
}

TEST(MenuBackground, LabelBandsUseTheRemapSourcesSoValueBandsTurnOtherColours) {
    const Bytes file = built_file();
    ASSERT_EQ(file.size(), 37720u);
    const std::multiset<uint8_t> labels = band_colours(file, 0);
    const std::multiset<uint8_t> values = band_colours(file, 1);
    ASSERT_FALSE(labels.empty());
    ASSERT_FALSE(values.empty());
    for (const MenuPanelRemap& r : kMenuPanelRemap) {
        // Every remap source must appear in label bands, so the remap has something to act on.
        EXPECT_EQ(labels.count(r.from) > 0, true) << "label bands never use colour " << int(r.from);
    }
    // After the remap no value-band pixel shows a colour that label bands use.
    for (uint8_t c : values) {
        EXPECT_EQ(labels.count(remap(c)), 0u) << "value band colour " << int(c) << " survives the remap";
    }
    // Each kind's band starts above the text and leaves a gap to the next text row's band.
    for (int kind = 0; kind < kMenuPanelKinds; ++kind) {
        const uint8_t* rec = file.data() + kMenuBkgKindsOffset + kind * kMenuBkgKindRecordSize;
        // rec[0] read as signed must be zero or negative, and rec[1] must be below the line count.
        EXPECT_LE(static_cast<int8_t>(rec[0]), 0) << kind;
        EXPECT_LT(rec[1], kMenuPanelLines) << kind;
    }
}

TEST(MenuBackground, ValidationRejectsDamagedFiles) {
    const Bytes good = built_file();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const std::vector<Case> cases = {
        {"one byte short", [](Bytes& b) { b.pop_back(); }},
        {"bad magic", [](Bytes& b) { b[0] = 'X'; }},
        {"height beyond the row", [](Bytes& b) { b[kMenuBkgKindsOffset + 1] = 20; }},
        {"foreign colour in a body", [](Bytes& b) { b[menu_bkg_body_offset(1, 2, 5) + 100] = 0x80; }},
        {"hole in a band line", [](Bytes& b) { b[menu_bkg_body_offset(0, 0, 3) + 7] = 0; }},
        {"paint below the band", [](Bytes& b) { b[menu_bkg_body_offset(0, 1, kMenuPanelLines - 1)] = 0xC1; }},
        {"foreign colour in a cap", [](Bytes& b) { b[menu_bkg_cap_offset(0, 4, true) + 1] = 0xFF; }},
    };
    datagen::Problems clean;
    {
        test::TempDir dir;
        dir.write("MenuBkg.dat", std::string(good.begin(), good.end()));
        // The untouched file must give no problems; each one reported fails the test.
        datagen::validate_menu_background(dir.path(), clean);
    }
    for (const std::string& p : clean.list) {
        ADD_FAILURE() << p;
    }
    for (const Case& c : cases) {
        Bytes bad = good;
        c.damage(bad);
        test::TempDir dir;
        dir.write("MenuBkg.dat", std::string(bad.begin(), bad.end()));
        datagen::Problems problems;
        datagen::validate_menu_background(dir.path(), problems);
        // Each damage alone must produce at least one problem.
        EXPECT_FALSE(problems.list.empty()) << c.what;
    }
}

}  // namespace
}  // namespace zv
