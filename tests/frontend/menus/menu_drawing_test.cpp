/*
 * Tests menu drawing: panel bands from a panel file built in memory, the best-time text, the iris
 * fade drawn through a shading table, and joystick state turned into menu keys. Each check draws
 * into a 320 x 200 byte frame prefilled with a known colour and reads single bytes back at row *
 * kWidth + column. The panel tests write their file into a temporary directory that is also the
 * working directory, and unload the panels in teardown so a loaded file never carries into the
 * next test.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/band_table.h"
#include "engine/draw2d.h"
#include "frontend/menu_iris.h"
#include "frontend/menu_panel_layout.h"
#include "frontend/menu_panels.h"
#include "frontend/menus/frontend_internal.h"
#include "frontend/menus/menu_joystick.h"
#include "frontend/menus/menu_keys.h"
#include "platform/input.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 200;

// A panel file whose bands are one line of colour 0xC1 with no caps or margins.
std::string panel_file() {
    // Zero filled to the full kMenuBkgSize, so every byte the builder does not set reads as zero.
    std::string f(kMenuBkgSize, '\0');
    f.replace(0, 4, "MBKG");
    // Stores v little-endian: 0x0102 becomes the bytes 02 then 01.
    auto put16 = [&f](size_t at, int v) {
        f[at] = static_cast<char>(v & 0xFF);
        f[at + 1] = static_cast<char>(v >> 8);
    };
    // Header fields after the four-byte magic repeat the panel constants, so only the parts a case
    // damages differ from what the loader expects.
    put16(4, kMenuBkgVersion);
    put16(6, kMenuPanelKinds);
    put16(8, kMenuPanelLines);
    put16(10, kMenuPanelCapWidth);
    put16(12, kMenuPanelBodyWidth);
    put16(14, kMenuPanelPhases);
    for (int kind = 0; kind < kMenuPanelKinds; ++kind) {
        // Byte 1 of each kind record holds the band height in lines; the damaged case below sets
        // it to 40.
        f[kMenuBkgKindsOffset + kind * kMenuBkgKindRecordSize + 1] = 1;  // one line
        for (int x = 0; x < kMenuPanelBodyWidth; ++x) {
            f[menu_bkg_body_offset(kind, 0, 0) + x] = static_cast<char>(0xC1);
        }
    }
    return f;
}

class MenuPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine2d_init();
        set_blend_table(nullptr);
    }
    void TearDown() override { menu_panels_unload(); }
    // dir_ is declared before cwd_, so the directory exists before the working directory moves
    // into it, and the old directory is restored before dir_ is destroyed.
    test::TempDir dir_;
    test::ScopedCwd cwd_{dir_.path()};
};

TEST_F(MenuPanelsTest, ValueBandsShowTheirColoursThroughTheRemap) {
    dir_.write("MenuBkg.dat", panel_file());
    ASSERT_TRUE(menu_panels_load());
    std::vector<uint8_t> frame(kWidth * kHeight, 7);
    // Frame row 2 * 19 - 12 + 12 = 38.
    menu_panel_draw(frame.data(), {10, 20, 2, -12, 0}, 0);
    // Kind 1 at 3 lands on row 3 * 19 - 12 + 12 = 57, and its 0xC1 comes out remapped.
    menu_panel_draw(frame.data(), {10, 20, 3, -12, 1}, 0);
    // Columns 10 through 19 are painted and column 20 is not.
    EXPECT_EQ(frame[38 * kWidth + 10], 0xC1);
    EXPECT_EQ(frame[38 * kWidth + 19], 0xC1);
    EXPECT_EQ(frame[38 * kWidth + 20], 7);
    EXPECT_EQ(frame[57 * kWidth + 15], 0xF5) << "kind 1 remaps 0xC1";
    EXPECT_EQ(frame[39 * kWidth + 15], 7) << "one line only";
    for (const MenuPanelRemap& r : kMenuPanelRemap) {
        EXPECT_EQ(menu_panel_remap(r.from), r.to);
    }
    // A colour outside the remap table passes through unchanged.
    EXPECT_EQ(menu_panel_remap(0xC5), 0xC5);
}

TEST_F(MenuPanelsTest, AMissingOrDamagedFileLeavesTheBandsUndrawn) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string wrong_magic = panel_file();
    wrong_magic[0] = 'X';
    std::string tall = panel_file();
    tall[kMenuBkgKindsOffset + 1] = 40;
    const Case cases[] = {
        {"missing", ""},
        {"short", panel_file().substr(0, 1000)},
        {"magic", wrong_magic},
        {"band height", tall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case removes the file first, so a file left by the previous case cannot be loaded.
        std::filesystem::remove(dir_.path() / "MenuBkg.dat");
        // The missing case has no bytes and writes nothing.
        if (!c.bytes.empty()) {
            dir_.write("MenuBkg.dat", c.bytes);
        }
        EXPECT_FALSE(menu_panels_load());
        std::vector<uint8_t> frame(kWidth * kHeight, 7);
        menu_panel_draw(frame.data(), {10, 20, 2, -12, 0}, 0);
        EXPECT_EQ(frame[38 * kWidth + 15], 7);
    }
}

// Each part is cut, never rounded up into the next hundredth, second or minute.
TEST(BestTimes, ShowMinutesSecondsAndHundredthsCut) {
    struct Case {
        double seconds;
        const char* shown;
    };
    // 48.127 s is 0 minutes, 48 seconds and 12.7 hundredths, cut to 12; negatives show zero and
    // very large values stop at 99:59:99.
    const Case cases[] = {
        {48.127, "00:48:12"}, {59.996, "00:59:99"}, {119.999, "01:59:99"}, {145.0, "02:25:00"},
        {1.15, "00:01:15"},   {0.0, "00:00:00"},    {-3.0, "00:00:00"},   {1.0e9, "99:59:99"},
    };
    for (const Case& c : cases) {
        char text[16];
        format_best_time(c.seconds, text, sizeof text);
        EXPECT_STREQ(text, c.shown) << c.seconds;
    }
}

TEST(MenuIris, ClosedOpenAndHalfWay) {
    std::vector<uint8_t> band(kBandTableBytes);
    build_band_table(band.data());
    set_band_table(band.data());
    // Row l of the shading table paints level l, so the frame shows which level each pixel got.
    std::vector<uint8_t> shade(256 * 256);
    for (int l = 0; l < 256; ++l) {
        for (int p = 0; p < 256; ++p) {
            shade[l * 256 + p] = static_cast<uint8_t>(l == 0 ? p : l);
        }
    }
    std::vector<uint8_t> frame(kWidth * kHeight, 0x50);
    draw_iris(frame.data(), kWidth, kWidth, kHeight, 100.0, shade.data());
    // A fully open iris leaves every pixel as it was.
    EXPECT_EQ(std::vector<uint8_t>(kWidth * kHeight, 0x50), frame) << "fully open";
    draw_iris(frame.data(), kWidth, kWidth, kHeight, 0.0, shade.data());
    EXPECT_EQ(std::vector<uint8_t>(kWidth * kHeight, 20), frame) << "fully closed";
    std::fill(frame.begin(), frame.end(), 0x50);
    draw_iris(frame.data(), kWidth, kWidth, kHeight, 25.0, shade.data());  // h 100, a 120
    EXPECT_EQ(frame[100 * kWidth + 160], 0x50);
    EXPECT_EQ(frame[100 * kWidth + 0], 20);
    EXPECT_EQ(frame[100 * kWidth + 160 + 114], 0x50);
    // Along centre row 100, columns up to 114 right of centre 160 stay open, then the edge paints
    // level 1 at 115 and 3 at 117; column 0 is already at the closed level 20.
    EXPECT_EQ(frame[100 * kWidth + 160 + 115], 1) << "the soft edge";
    EXPECT_EQ(frame[100 * kWidth + 160 + 117], 3);
    EXPECT_EQ(frame[0 * kWidth + 160], 20) << "outside the ellipse vertically";
    // Clears the global pointer, since band is freed when the test ends.
    set_band_table(nullptr);
}

TEST(MenuJoystick, RisingEdgesOnly) {
    JoystickRecord r;
    JoystickMenuLatch latch;
    std::array<int32_t, 6> keys{};
    struct Step {
        uint8_t button1;
        int16_t x;
        int16_t y;
        std::vector<int32_t> expected;
    };
    // Each key fires only when its input goes from released to pushed: the held x of -27 adds
    // nothing, -20 releases it, so -30 fires Left again. Keys come out as Return, then the
    // horizontal, then the vertical one.
    const Step steps[] = {
        {1, 0, 0, {kKeyReturn}},
        {1, 0, 0, {}},
        {0, -30, 0, {kKeyLeft}},
        {0, -27, 0, {}},
        {0, -20, 0, {}},
        {1, -30, 40, {kKeyReturn, kKeyLeft, kKeyDown}},
        {0, 30, -27, {kKeyRight, kKeyUp}},
    };
    for (const Step& s : steps) {
        r.button[0] = s.button1;
        r.x = s.x;
        r.y = s.y;
        // n is how many codes were written into keys; only that prefix is compared.
        const int32_t n = joystick_menu_keys(r, latch, keys);
        EXPECT_EQ(std::vector<int32_t>(keys.begin(), keys.begin() + n), s.expected);
    }
}

}  // namespace
}  // namespace zv
