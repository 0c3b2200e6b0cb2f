/*
 * Tests the intro film sequencer: playing six films, fading palettes, reporting events, skipping
 * by key, logging missing or broken films, and the generated data set. The fixture writes six
 * small synthetic films into a temporary directory that becomes the working directory, and its
 * destructor stops the film and closes the log. run_to drives the clock in whole ticks, then one
 * partial tick, and ORs together the event bits each tick returns. picture_value draws into a 320
 * by 200 buffer pre-filled with 0xEE and reads its bottom-right pixel. film_palette and
 * menu_palette give each palette distinct bytes, so a comparison shows which palette is showing.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "display/display.h"
#include "frontend/menus/intro_film.h"
#include "platform/log.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

using Palette = std::array<uint8_t, 768>;

// Film k's palette: every entry (40 k + 20, i, 255 - i).
Palette film_palette(int k) {
    Palette p{};
    for (int i = 0; i < 256; ++i) {
        p[3 * i] = static_cast<uint8_t>(40 * k + 20);
        p[3 * i + 1] = static_cast<uint8_t>(i);
        p[3 * i + 2] = static_cast<uint8_t>(255 - i);
    }
    return p;
}

Palette menu_palette() {
    Palette p{};
    for (size_t i = 0; i < p.size(); ++i) {
        // Bytes run down from 200 and repeat every 100, e.g. byte 150 holds 150.
        p[i] = static_cast<uint8_t>(200 - i % 100);
    }
    return p;
}

// Three frames, each filling the picture with 10 k + frame.
std::string film_file(int k) {
    // A four-byte tag, six little-endian 16-bit words starting with the version 100, a 768-byte
    // palette, then three five-byte frame records whose fourth byte is the fill value.
    std::string f("CDP\0", 4);
    for (int w : {100, 3, 0, 15, k, 0}) {
        f += static_cast<char>(w);
        f += static_cast<char>(w >> 8);
    }
    const Palette p = film_palette(k);
    f.append(p.begin(), p.end());
    for (int frame = 0; frame < 3; ++frame) {
        f += std::string{'\xFE', '\0', '\0', static_cast<char>(10 * k + frame), '\xFF'};
    }
    return f;
}

Palette blended(const Palette& from, const Palette& to, int level) {
    Palette out{};
    for (size_t i = 0; i < out.size(); ++i) {
        // Integer division truncates toward zero, so a fade out from 200 to 0 at level 101 gives
        // 200 + (-20200 / 256) = 200 - 78 = 122; the test compares these values exactly with the
        // palette the film shows.
        out[i] = static_cast<uint8_t>(from[i] + (to[i] - from[i]) * level / 256);
    }
    return out;
}

Palette shown_palette() {
    Palette p{};
    display_get_palette(p.data());
    return p;
}

class IntroFilm : public ::testing::Test {
protected:
    IntroFilm() : cwd_(dir_.path()) {
        for (int k = 0; k < kIntroFilmCount; ++k) {
            write_film(k, film_file(k));
        }
    }
    ~IntroFilm() override {
        intro_film_stop();
        log_close();
        log_set_to_file(false);
    }
    void write_film(int k, const std::string& bytes) {
        // The film paths use backslashes, as the log lines show, and are turned into '/' so the
        // files land in nested directories under the temporary one.
        std::string path = kIntroFilmFiles[static_cast<size_t>(k)];
        std::replace(path.begin(), path.end(), '\\', '/');
        dir_.write(path, bytes);
    }
    // Ticks one unit at a time up to `t` and collects the events.
    uint32_t run_to(double t) {
        uint32_t events = 0;
        // Whole ticks while a full unit fits before t, then one partial tick lands exactly on t;
        // both stop once the film ends.
        while (intro_film_running() && intro_film_time() + 1.0 <= t) {
            events |= intro_film_tick(1.0);
        }
        if (intro_film_running() && intro_film_time() < t) {
            events |= intro_film_tick(t - intro_film_time());
        }
        return events;
    }
    uint8_t picture_value() {
        std::vector<uint8_t> frame(320 * 200, 0xEE);
        EXPECT_TRUE(intro_film_draw(frame.data(), 320));
        // Row 199, column 319: the last pixel of the picture.
        return frame[320 * 199 + 319];
    }

    test::TempDir dir_;
    test::ScopedCwd cwd_;
};

TEST_F(IntroFilm, PlaysTheSixFilmsWithTheirFadesAndEvents) {
    const Palette black{};
    const Palette menu = menu_palette();
    intro_film_start(menu.data());
    EXPECT_TRUE(intro_film_running());
    // Nothing happens in the first 28 units: no frame, no event, a black palette.
    EXPECT_EQ(run_to(28.0), 0u);
    EXPECT_EQ(intro_film_frames_shown(), 0);
    // The buffer was filled with 0xEE, so 0 shows the picture was cleared.
    EXPECT_EQ(picture_value(), 0);  // cleared before the first frame
    EXPECT_EQ(shown_palette(), black);

    run_to(28.8);
    EXPECT_EQ(intro_film_frames_shown(), 1);
    EXPECT_EQ(picture_value(), 0);
    run_to(35.0);  // frames at 28.8, 31.19 and 33.59: film 0 is over
    EXPECT_EQ(intro_film_frames_shown(), 3);
    EXPECT_EQ(picture_value(), 2);
    run_to(36.0);  // 35.97: film 1's first frame
    EXPECT_EQ(picture_value(), 10);
    run_to(40.1);  // fade-in level 105 of film 0's palette (film 1 has not reached its third frame)
    EXPECT_EQ(shown_palette(), blended(black, film_palette(0), 105));
    run_to(60.0);
    EXPECT_EQ(intro_film_frames_shown(), 14);
    EXPECT_EQ(shown_palette(), film_palette(3));  // film 4 is at its second frame

    // Six films of three frames each give 18, and the last frame of film 5 fills the picture with
    // 52.
    run_to(1260.0);  // 18 frames in all; fading out: level 101
    EXPECT_EQ(intro_film_frames_shown(), 18);
    EXPECT_EQ(picture_value(), 52);
    EXPECT_EQ(shown_palette(), blended(film_palette(5), black, 101));
    EXPECT_TRUE(intro_film_showing());

    // Releasing the picture is reported alone, after which drawing returns false and leaves the
    // buffer as it was.
    EXPECT_EQ(run_to(1278.0), uint32_t{kIntroEventReleased});
    EXPECT_FALSE(intro_film_showing());
    std::vector<uint8_t> frame(320 * 200, 0xEE);
    EXPECT_FALSE(intro_film_draw(frame.data(), 320));
    run_to(1300.0);
    EXPECT_EQ(shown_palette(), black);
    // The menu palette then fades in from black and is shown in full when the ended event arrives;
    // later ticks report nothing.
    EXPECT_EQ(run_to(1320.0), uint32_t{kIntroEventUnlocked});
    EXPECT_EQ(shown_palette(), blended(black, menu, 123));
    EXPECT_TRUE(intro_film_running());
    EXPECT_EQ(run_to(1335.6), uint32_t{kIntroEventEnded});
    EXPECT_EQ(shown_palette(), menu);
    EXPECT_FALSE(intro_film_running());
    EXPECT_FALSE(intro_film_skipped());
    EXPECT_EQ(intro_film_tick(1.0), 0u);
}

TEST_F(IntroFilm, AKeyDuringTheFilmJumpsToItsEnd) {
    const Palette menu = menu_palette();
    intro_film_start(menu.data());
    run_to(100.0);
    const int32_t frames = intro_film_frames_shown();
    EXPECT_TRUE(intro_film_key());
    EXPECT_TRUE(intro_film_skipped());
    // The key moves the clock straight to the film's end, so the next tick releases the picture
    // without decoding the frames skipped over.
    EXPECT_DOUBLE_EQ(intro_film_time(), kIntroFilmEnd);
    EXPECT_EQ(intro_film_tick(1.0), uint32_t{kIntroEventReleased});
    EXPECT_EQ(intro_film_frames_shown(), frames);  // no frames decoded on the way
    EXPECT_EQ(shown_palette(), Palette{});
    EXPECT_FALSE(intro_film_key());  // after the film, keys belong to the menus
    // Both remaining events arrive within one run and the menu palette ends up fully shown.
    EXPECT_EQ(run_to(1400.0), uint32_t{kIntroEventUnlocked | kIntroEventEnded});
    EXPECT_EQ(shown_palette(), menu);
}

TEST_F(IntroFilm, MissingAndBadFilmsAreLoggedAndLeftOut) {
    std::string bad = film_file(2);
    // Byte 4 is the low byte of the version word.
    bad[4] = 99;  // version
    write_film(2, bad);
    std::string cut = film_file(3);
    cut.resize(cut.size() - 3);  // the last frame loses its value and end code
    write_film(3, cut);
    // The log lines show that slots 2, 3 and 4 are the files zen3_0, zen3_1 and zen3_2, so this
    // removes film 4 and three of the six films are left out.
    std::filesystem::remove(dir_.path() / "quorvath/data/zen3_2.cdp");
    ASSERT_TRUE(log_open());
    log_set_to_file(true);

    const Palette menu = menu_palette();
    intro_film_start(menu.data());
    run_to(1000.0);
    EXPECT_EQ(intro_film_frames_shown(), 9);  // films 0, 1 and 5
    EXPECT_EQ(picture_value(), 52);
    log_close();
    const std::string log = test::read_file_bytes(dir_.path() / kLogFileName);
    EXPECT_NE(log.find("quorvath\\data\\zen3_0.cdp refused: version is not 100"), std::string::npos) << log;
    EXPECT_NE(log.find("quorvath\\data\\zen3_1.cdp refused: a frame runs past the end of the file"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("quorvath\\data\\zen3_2.cdp is missing"), std::string::npos) << log;
}

// The generated data set's films fill the film window exactly.
TEST(IntroFilmDataSet, TheBuiltFilmsAreAcceptedAndFillTheWindow) {
    // Runs the real films from the generated data directory until the picture is released and
    // checks how many frames they decode.
    test::ScopedCwd cwd(test::generated_data_dir());
    const Palette menu = menu_palette();
    intro_film_start(menu.data());
    while (intro_film_showing()) {
        intro_film_tick(1.0);
    }
    EXPECT_EQ(intro_film_frames_shown(), 522);
    intro_film_stop();
}

}  // namespace
}  // namespace zv
