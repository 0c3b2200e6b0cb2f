// What the comparison mode measures and writes; no GPU needed.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "display/compare_report.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

TEST(CompareReport, AChannelCountsAsDifferentAbove48) {
    // GPU bytes B, G, R, A against software 0xRRGGBB: differences 48 (not counted) and 49.
    const std::array<uint8_t, 8> gpu = {10, 20, 30 + 48, 255, 10, 20 + 49, 30, 255};
    const std::array<uint32_t, 2> software = {0x1E140A, 0x1E140A};
    std::array<uint32_t, 2> converted{};
    // Software 0x1E140A is R 30, G 20, B 10. Read as B, G, R, pixel 0 is off by 48 in red and
    // pixel 1 by 49 in green, so only pixel 1 differs and the result is 50%. The 8 matches two
    // 4-byte pixels. converted[0] comes out as 0xFF4E140A, red 78 with alpha FF.
    const CompareStats stats = compare_pictures(gpu.data(), 8, false, software.data(), 2, 1, converted.data());
    EXPECT_DOUBLE_EQ(stats.mean_difference, (48 / 3.0 + 49 / 3.0) / 2);
    EXPECT_DOUBLE_EQ(stats.differing_percent, 50.0);
    EXPECT_EQ(converted[0], 0xFF4E140Au);

    // The same bytes read as R, G, B.
    const CompareStats rgba = compare_pictures(gpu.data(), 8, true, software.data(), 2, 1, nullptr);
    // Read as R, G, B, pixel 0 has blue 78 against 10 and pixel 1 has green 69 against 20; both
    // exceed 48, so both pixels differ.
    EXPECT_DOUBLE_EQ(rgba.differing_percent, 100.0);
}

TEST(CompareReport, BmpRowsArePaddedToFourBytes) {
    struct Case {
        int32_t width;
        size_t row;
    };
    // A 24-bit row of 640 pixels is 1920 bytes, already a multiple of four, while 5 pixels give 15
    // bytes, padded to 16.
    for (const Case c : {Case{640, 1920}, Case{5, 16}}) {
        std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * 2, 0x00112233);
        pixels[0] = 0xAABBCCDD;  // top-left; the top byte is ignored
        const std::vector<uint8_t> bmp = bmp_bytes(pixels.data(), c.width, 2);
        ASSERT_EQ(bmp.size(), 54 + 2 * c.row) << c.width;
        EXPECT_EQ(bmp[0], 'B');
        // The file size field is checked from its three low bytes; then come the 54-byte pixel
        // offset, the 40-byte info header and 24 bits per pixel.
        EXPECT_EQ(bmp[2] | bmp[3] << 8 | bmp[4] << 16, static_cast<int>(bmp.size()));
        EXPECT_EQ(bmp[10], 54);
        EXPECT_EQ(bmp[14], 40);
        EXPECT_EQ(bmp[28], 24);
        // The top row is stored last: its first pixel as B, G, R.
        EXPECT_EQ(bmp[54 + c.row], 0xDD);
        EXPECT_EQ(bmp[54 + c.row + 2], 0xBB);
        // The first stored row is the bottom one, so its first byte is the blue 0x33 of
        // 0x00112233.
        EXPECT_EQ(bmp[54], 0x33);
        if (c.width == 5) {
            EXPECT_EQ(bmp[54 + 15], 0) << "padding";
        }
    }
}

TEST(CompareReport, TheFirstComparisonStartsTheFileAndEveryFifthWritesThePictures) {
    test::TempDir dir;
    dir.write("compare.txt", "from an earlier run\n");
    const std::vector<uint32_t> picture(4 * 3, 0x808080);
    // Counters 0 to 10 give frames 50 to 550; counter 0 truncates the old file, every counter
    // appends a line, and counters 0, 5 and 10 also write both pictures.
    for (uint32_t counter = 0; counter <= 10; ++counter) {
        report_comparison(dir.path().string(), counter, 50 * (counter + 1), CompareStats{1.5, 0.25}, picture.data(),
                          picture.data(), 4, 3);
    }
    const std::string text = test::read_file_bytes(dir.path() / "compare.txt");
    EXPECT_EQ(text.find("earlier"), std::string::npos);
    // rfind at position 0 checks the text starts with the first line: 1.5 printed with two
    // decimals and 0.25 as a percent.
    EXPECT_EQ(text.rfind("image 50 écart_moyen 1.50 pixels_écartés 0.25%\n", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
    for (uint32_t frame = 50; frame <= 550; frame += 50) {
        char name[64];
        std::snprintf(name, sizeof(name), "image_%05u_logiciel.bmp", frame);
        const bool wanted = frame == 50 || frame == 300 || frame == 550;  // counters 0, 5, 10
        EXPECT_EQ(std::filesystem::exists(dir.path() / name), wanted) << name;
        std::snprintf(name, sizeof(name), "image_%05u_gpu.bmp", frame);
        EXPECT_EQ(std::filesystem::exists(dir.path() / name), wanted) << name;
    }
    // Without a GPU picture only the line is written; an unwritable directory writes nothing.
    report_comparison(dir.path().string(), 15, 800, CompareStats{}, nullptr, picture.data(), 4, 3);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "image_00800_logiciel.bmp"));
    // The directory does not exist and is not created.
    report_comparison((dir.path() / "missing").string(), 0, 850, CompareStats{}, picture.data(), picture.data(), 4, 3);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// The directory may be a shared one: what someone else put there under the names the report
// writes is never written through, and the report never waits on it.
TEST(CompareReport, NamesThatAreLinksFifosOrSecondNamesAreNotWritten) {
    namespace fs = std::filesystem;
    // Under the names the report will write are put a symlink to a file, a dangling symlink, a
    // hard link and a FIFO.
    test::TempDir dir;
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    const fs::path victim = dir.write("victim.txt", "keep me");
    const fs::path linked = dir.write("linked.bmp", "keep me too");
    fs::create_symlink(victim, out / "compare.txt");
    fs::create_symlink(dir.path() / "created.bmp", out / "image_00050_gpu.bmp");  // dangling
    fs::create_hard_link(linked, out / "image_00050_logiciel.bmp");
    ASSERT_EQ(mkfifo((out / "image_00300_gpu.bmp").c_str(), 0600), 0);
    // With a reader open, a write into the FIFO would not block; it would be read here.
    const int reader = open((out / "image_00300_gpu.bmp").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    const std::vector<uint32_t> picture(2 * 2, 0x808080);
    report_comparison(out.string(), 0, 50, CompareStats{1.0, 0.5}, picture.data(), picture.data(), 2, 2);
    report_comparison(out.string(), 5, 300, CompareStats{1.0, 0.5}, picture.data(), picture.data(), 2, 2);

    EXPECT_EQ(test::read_file_bytes(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(out / "compare.txt"));
    EXPECT_FALSE(fs::exists(dir.path() / "created.bmp"));
    EXPECT_EQ(test::read_file_bytes(linked), "keep me too");
    char byte = 0;
    // With no writer ever opened, the non-blocking read returns 0; a byte would mean a picture was
    // written into the FIFO.
    EXPECT_LE(read(reader, &byte, 1), 0) << "a picture went into the FIFO";
    close(reader);
    // The names that are plain files are still written.
    EXPECT_EQ(fs::file_size(out / "image_00300_logiciel.bmp"), 54u + 2 * 8);
}

// The SDL log callback is a plain function pointer, so captured messages go into a global that the
// test clears first.
std::vector<std::string> g_logged;
void capture_log(void*, int, SDL_LogPriority, const char* message) { g_logged.emplace_back(message); }

TEST(CompareReport, AtMostTheCapOfPicturePairsIsWrittenAndTheLogSaysSoOnce) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    g_logged.clear();
    SDL_SetLogOutputFunction(capture_log, nullptr);
    const std::vector<uint32_t> picture(1, 0x808080);
    // Pictures are written on every fifth counter, so this gives three more picture-writing
    // comparisons than the cap allows.
    const uint32_t comparisons = 5 * (kComparePicturePairsMax + 3);
    for (uint32_t counter = 0; counter < comparisons; ++counter) {
        report_comparison(dir.path().string(), counter, 50 * (counter + 1), CompareStats{}, picture.data(),
                          picture.data(), 1, 1);
    }
    // The default output is restored before any assertion, so a failing ASSERT cannot leave the
    // capture installed for later tests.
    SDL_SetLogOutputFunction(SDL_GetDefaultLogOutputFunction(), nullptr);
    uint32_t gpu = 0;
    uint32_t software = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        gpu += name.ends_with("_gpu.bmp") ? 1 : 0;
        software += name.ends_with("_logiciel.bmp") ? 1 : 0;
    }
    EXPECT_EQ(gpu, kComparePicturePairsMax);
    EXPECT_EQ(software, kComparePicturePairsMax);
    const std::string text = test::read_file_bytes(dir.path() / "compare.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(comparisons)) << "every comparison keeps its line";
    // Passing the cap logs one message, not one per skipped pair.
    ASSERT_EQ(g_logged.size(), 1u);
    EXPECT_EQ(g_logged[0], "ZV_RENDER_COMPARE : 100 paires d'images écrites, les suivantes ne le sont plus");
}

}  // namespace
}  // namespace zv
