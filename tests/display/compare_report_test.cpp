// What the comparison mode measures and writes; no GPU needed.
#include <gtest/gtest.h>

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
    const CompareStats stats = compare_pictures(gpu.data(), 8, false, software.data(), 2, 1, converted.data());
    EXPECT_DOUBLE_EQ(stats.mean_difference, (48 / 3.0 + 49 / 3.0) / 2);
    EXPECT_DOUBLE_EQ(stats.differing_percent, 50.0);
    EXPECT_EQ(converted[0], 0xFF4E140Au);

    // The same bytes read as R, G, B.
    const CompareStats rgba = compare_pictures(gpu.data(), 8, true, software.data(), 2, 1, nullptr);
    EXPECT_DOUBLE_EQ(rgba.differing_percent, 100.0);
}

TEST(CompareReport, BmpRowsArePaddedToFourBytes) {
    struct Case {
        int32_t width;
        size_t row;
    };
    for (const Case c : {Case{640, 1920}, Case{5, 16}}) {
        std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * 2, 0x00112233);
        pixels[0] = 0xAABBCCDD;  // top-left; the top byte is ignored
        const std::vector<uint8_t> bmp = bmp_bytes(pixels.data(), c.width, 2);
        ASSERT_EQ(bmp.size(), 54 + 2 * c.row) << c.width;
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[2] | bmp[3] << 8 | bmp[4] << 16, static_cast<int>(bmp.size()));
        EXPECT_EQ(bmp[10], 54);
        EXPECT_EQ(bmp[14], 40);
        EXPECT_EQ(bmp[28], 24);
        // The top row is stored last: its first pixel as B, G, R.
        EXPECT_EQ(bmp[54 + c.row], 0xDD);
        EXPECT_EQ(bmp[54 + c.row + 2], 0xBB);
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
    for (uint32_t counter = 0; counter <= 10; ++counter) {
        report_comparison(dir.path().string(), counter, 50 * (counter + 1), CompareStats{1.5, 0.25}, picture.data(),
                          picture.data(), 4, 3);
    }
    const std::string text = test::read_file_bytes(dir.path() / "compare.txt");
    EXPECT_EQ(text.find("earlier"), std::string::npos);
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
    report_comparison((dir.path() / "missing").string(), 0, 850, CompareStats{}, picture.data(), picture.data(), 4, 3);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

}  // namespace
}  // namespace zv
