/*
 * Tests for the screenshot writer. screenshot_targa builds a color-mapped Targa image in memory
 * from 8-bit pixels and a 768-byte RGB palette. screenshot_save writes one such image to the next
 * free numbered file in the working directory. screenshot_reset restarts the numbering from 0;
 * numbers whose files already exist, in any letter case, are skipped and those files are left
 * untouched.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "loading/screenshot.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// Byte i is i * 7 cut to 8 bits, so neighbouring channels differ and any swap of their order
// shows.
std::vector<uint8_t> ramp_palette() {
    std::vector<uint8_t> rgb(768);
    for (int i = 0; i < 768; ++i) {
        rgb[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
    }
    return rgb;
}

TEST(Screenshot, TargaLayoutHeaderPaletteAndRowsFromTheTop) {
    const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6};  // 3 x 2
    const std::vector<uint8_t> palette = ramp_palette();
    const std::vector<uint8_t> file = screenshot_targa(pixels.data(), 3, 2, palette.data());
    // An 18-byte header plus 256 palette entries of 3 bytes gives 786, followed by one byte per
    // pixel.
    ASSERT_EQ(file.size(), 786u + 6u);
    const std::vector<uint8_t> header(file.begin(), file.begin() + 18);
    // Targa fields in order: no id, a color map, type 1 (uncompressed color-mapped), map start 0,
    // map length 256 in little-endian, 24-bit entries, origin 0,0, width 3, height 2, 8 bits per
    // pixel, and descriptor 0x20, meaning the rows run from the top.
    EXPECT_EQ(header, (std::vector<uint8_t>{0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 3, 0, 2, 0, 8, 0x20}));
    // Entry 5: blue, green, red.
    EXPECT_EQ(file[18 + 15], palette[17]);
    EXPECT_EQ(file[18 + 16], palette[16]);
    EXPECT_EQ(file[18 + 17], palette[15]);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 786, file.end()), pixels);

    // Zero width, negative height and a width above the 65535 that the header's 16-bit field can
    // hold each give an empty result.
    for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {3, -1}, {70000, 1}}) {
        EXPECT_TRUE(screenshot_targa(pixels.data(), w, h, palette.data()).empty()) << w << " x " << h;
    }
}

// Shots of earlier runs, in any letter case, keep their files: each new shot takes the next free
// number.
TEST(Screenshot, EachShotIsTheNextFreeNumberedFileThatImageToolsRead) {
    const test::TempDir dir;
    const test::ScopedCwd cwd(dir.path());
    dir.write("KDR0.TGA", "an older run's shot");
    dir.write("kdr2.tga", "another");
    // Clears the numbering left by any earlier test, so the search starts from 0 and must skip
    // KDR0 and kdr2.
    screenshot_reset();
    const std::vector<uint8_t> frame(320 * 200, 17);
    const std::vector<uint8_t> palette = ramp_palette();
    for (const int n : {1, 3, 4}) {
        EXPECT_EQ(screenshot_save(frame.data(), 320, 200, palette.data()), "KDR" + std::to_string(n) + ".TGA");
    }
    EXPECT_EQ(test::read_file_bytes(dir.path() / "KDR0.TGA"), "an older run's shot");
    EXPECT_EQ(test::read_file_bytes(dir.path() / "kdr2.tga"), "another");
    for (const int n : {1, 3, 4}) {
        const std::filesystem::path file = dir.path() / ("KDR" + std::to_string(n) + ".TGA");
        ASSERT_EQ(std::filesystem::file_size(file), 786u + 320u * 200u) << file;
        // ImageMagick's identify must read the file and print its size; stderr is folded in so
        // that any complaint shows up in the compared text.
        const std::string command = "identify -format '%w %h' '" + file.string() + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char line[256] = {};
        const size_t got = std::fread(line, 1, sizeof line - 1, pipe);
        pclose(pipe);
        EXPECT_EQ(std::string(line, got), "320 200") << file;
    }
    screenshot_reset();
    EXPECT_EQ(screenshot_save(frame.data(), 320, 200, palette.data()), "KDR5.TGA")
        << "a new run counts from 0 past every number taken";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 6)
        << "four new shots beside the two older ones, no temporary";
}

}  // namespace
}  // namespace zv
