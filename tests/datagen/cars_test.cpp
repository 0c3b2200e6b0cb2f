/*
 * Checks the race cars, menu cars and effect textures that the data builder writes. The format
 * validators and the game's placement checker must accept them, and each race model must have the
 * proportions the car set-up expects. Damaged copies must make the validator name the fault, and
 * rendered views must show the cars' outer faces. The files are built once into a temporary
 * directory. Each test rereads them through race() or menu(), so a test that spoils its copy
 * leaves the others untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "datagen/cars/car_files.h"
#include "datagen/car_render.h"
#include "datagen/generators.h"
#include "datagen/pictures/palette_design.h"
#include "engine/car_layout.h"
#include "engine/placements.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using datagen::CarFiles;

// The three car generators' files, written once for every test here.
class CarFilesTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test; the three builders share one tree, so one write
    // puts all their files under the set directory that root() names.
    static void SetUpTestSuite() {
        dir_ = new test::TempDir;
        datagen::DataTree tree;
        datagen::build_cars(tree);
        datagen::build_menu_cars(tree);
        datagen::build_effect_textures(tree);
        tree.write(dir_->path() / "set");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path root() { return dir_->path() / "set"; }
    // Each call reads the files again and returns a fresh copy that a test may change freely.
    static CarFiles race() { return datagen::read_car_files(root(), kCarPlacementFile, kCarMeshFile, kCarTextureFile); }
    static CarFiles menu() {
        return datagen::read_car_files(root(), kMenuCarPlacementFile, kMenuCarMeshFile, kMenuCarTextureFile);
    }

    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static test::TempDir* dir_;
};
test::TempDir* CarFilesTest::dir_ = nullptr;

TEST_F(CarFilesTest, ValidatorsAndTheGamesShapeLoaderAcceptTheFiles) {
    datagen::Problems problems;
    datagen::validate_cars(root(), problems);
    datagen::validate_menu_cars(root(), problems);
    datagen::validate_effect_textures(root(), problems);
    for (const std::string& p : problems.list) {
        ADD_FAILURE() << p;
    }
    // The same check runs on the race set and the menu set; the problem string it fills explains a
    // failure.
    for (const CarFiles& f : {race(), menu()}) {
        std::string problem;
        EXPECT_TRUE(placements_check(f.placements.data(), f.placements.size(), f.mesh.data(), f.mesh.size(),
                                     static_cast<int64_t>(f.texels.size()), &problem))
            << f.plc_path << ": " << problem;
    }
}

// Every model: a body standing on y = 0 within the ghost's 2000 words, four wheels within 520
// words reaching the ground 5 units below, front wheels ahead, wheels 0 and 3 on the left.
TEST_F(CarFilesTest, EveryModelHasABodyAndFourWheelsThatFitTheCarSetUp) {
    const CarFiles f = race();
    ASSERT_TRUE(f.problem.empty()) << f.problem;
    for (int32_t m = 0; m < kCarModelCount; ++m) {
        SCOPED_TRACE("model " + std::to_string(m));
        const datagen::CarShapeInfo* body = f.find(car_body_kind(m));
        ASSERT_NE(body, nullptr);
        EXPECT_LE(body->counted_words, kCarBodyShapeWordLimit);
        int32_t lowest = -1000, xmin = 1000, xmax = -1000;
        for (int32_t v = 0; v < body->vertex_count; ++v) {
            // Vertices start two words after the shape's offset, three words each; p[1] is y, and
            // the greatest y is taken as the lowest point, which must be exactly 0.
            const int32_t* p = &f.mesh[static_cast<size_t>(body->offset + 2 + 3 * v)];
            lowest = std::max(lowest, p[1]);
            xmin = std::min(xmin, p[0]);
            xmax = std::max(xmax, p[0]);
        }
        EXPECT_EQ(lowest, 0);
        // The span in x must be at least 3 * 21 units (3 m by the message) and at most 175, inside
        // the 180 between grid rows.
        EXPECT_GE(xmax - xmin, 3 * 21) << "shorter than 3 m";
        EXPECT_LE(xmax - xmin, 175) << "longer than the 180 units between grid rows";
        for (int32_t w = 0; w < kCarWheelCount; ++w) {
            const datagen::CarShapeInfo* wheel = f.find(car_wheel_kind(m, w));
            ASSERT_NE(wheel, nullptr) << "wheel " << w;
            EXPECT_LE(wheel->counted_words, kWheelShapeWordLimit);
            // Relative to the body, wheels 0 and 1 must have greater x (ahead) and wheels 1 and 2
            // greater z, so wheels 0 and 3 have z at or below the body's.
            const int32_t px = wheel->x - body->x, pz = wheel->z - body->z;
            EXPECT_EQ(px > 0, w < 2) << "wheel " << w;
            EXPECT_EQ(pz > 0, w == 1 || w == 2) << "wheel " << w;
            int32_t wheel_low = -1000;
            for (int32_t v = 0; v < wheel->vertex_count; ++v) {
                // offset + 3 + 3 * v is the y word of vertex v, so wheel_low is the wheel's lowest
                // point.
                wheel_low = std::max(wheel_low, f.mesh[static_cast<size_t>(wheel->offset + 3 + 3 * v)]);
            }
            EXPECT_NEAR(wheel_low, kCarRideHeight, 1) << "wheel " << w;
        }
    }
}

TEST_F(CarFilesTest, ValidatorReportsBrokenCarFiles) {
    struct Case {
        const char* what;
        void (*spoil)(CarFiles&);
        const char* expect;
    };
    // Each case spoils one freshly read race set in one way and names text that the validator's
    // report must contain.
    const Case cases[] = {
        {"wheel placement missing", [](CarFiles& f) { f.placements[1 + 5 * 3 + 1] = 999; }, "no wheel 2"},
        {"vertex out of range",
         [](CarFiles& f) {
             const datagen::CarShapeInfo* b = f.find(car_body_kind(4));
             // The third word after the vertex list, set to vertex_count, one past the last valid
             // vertex index.
             f.mesh[static_cast<size_t>(b->offset + 2 + 3 * b->vertex_count + 2)] = b->vertex_count;
         },
         "vertex"},
        {"wheel over its limit",
         [](CarFiles& f) {
             // Shape 1 (model 0's first wheel) claims more faces, its extra records copied from
             // the body's.
             const datagen::CarShapeInfo* w = f.find(car_wheel_kind(0, 0));
             // Raising the second header word by 10 pushes the wheel's counted words past
             // kWheelShapeWordLimit.
             f.mesh[static_cast<size_t>(w->offset + 1)] += 10;
         },
         "counted words"},
        {"level colour in a livery", [](CarFiles& f) { f.texels[3 * 65536 + 1000] = 0x42; }, "texel"},
    };
    // Only the three CARS files are written and only validate_cars runs; the expected text may
    // appear anywhere in the joined report.
    for (const Case& c : cases) {
        CarFiles f = race();
        c.spoil(f);
        test::TempDir out;
        datagen::DataTree tree;
        auto bytes = [](const std::vector<int32_t>& words) {
            datagen::Bytes b;
            for (int32_t w : words) {
                datagen::put_u32(b, static_cast<uint32_t>(w));
            }
            return b;
        };
        tree.add("CARS/CARS.PLC", bytes(f.placements));
        tree.add("CARS/CARS.MSH", bytes(f.mesh));
        tree.add("CARS/CARS.TEX", f.texels);
        tree.write(out.path() / "set");
        datagen::Problems problems;
        datagen::validate_cars(out.path() / "set", problems);
        std::string all;
        for (const std::string& p : problems.list) {
            all += p + "\n";
        }
        EXPECT_NE(all.find(c.expect), std::string::npos) << c.what << ": " << all;
    }
}

// Seen from above, a car shows its roof and bonnet, not its underside: the faces are wound the
// way the renderer takes as facing out.
TEST_F(CarFilesTest, CarsShowTheirOutsideToTheRenderer) {
    const CarFiles f = race();
    const datagen::Bytes palette = datagen::pal::level_palette(0);
    for (int32_t m = 0; m < kCarModelCount; ++m) {
        // The first view looks almost straight down from 250 units up and 40 back; the second is
        // side-on from the right.
        const test::CarPicture above =
            test::render_car(f, m, false, {0, 40, 250}, palette, 160, 100);
        const test::CarPicture side = test::render_car(f, m, false, {900, 300, 40}, palette, 160, 100);
        std::map<int, int> counts;
        int drawn = 0;
        for (uint8_t p : above.pixels) {
            // Background colour 1 is neither counted as drawn nor tallied, so counts[1] stays 0
            // and cannot win below.
            drawn += p != 1;
            counts[p] += p != 1;
        }
        const int side_drawn = static_cast<int>(
            std::count_if(side.pixels.begin(), side.pixels.end(), [](uint8_t p) { return p != 1; }));
        EXPECT_GT(drawn, 300) << "model " << m;
        EXPECT_GT(side_drawn, 300) << "model " << m;
        // The underside is the darkest grey; it must not be what a view from above shows most.
        const auto most = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_NE(most->first, datagen::pal::kRampGrey.at(0)) << "model " << m;
    }
}

// Pictures of every car for a person to look at; only made when ZV_PREVIEW_DIR names a directory.
TEST_F(CarFilesTest, Preview) {
    const char* dir = std::getenv("ZV_PREVIEW_DIR");
    if (!dir) {
        GTEST_SKIP() << "set ZV_PREVIEW_DIR to write the preview pictures";
    }
    fs::create_directories(dir);
    const CarFiles cars = race();
    const CarFiles menu_cars = menu();
    const datagen::Bytes level = datagen::pal::level_palette(0);
    const datagen::Bytes menu_palette = datagen::pal::menu_palette();
    const test::CarView views[] = {{1350, 150, 70}, {900, 170, 25}, {2500, 150, 80}, {1500, 150, 60}};
    for (int32_t m = 0; m < kCarModelCount; ++m) {
        // A 2 x 2 sheet of 320 x 200 tiles: tile i goes to row i / 2 and column i % 2, and tile 3
        // is the menu car.
        test::CarPicture sheet{640, 400, std::vector<uint8_t>(640 * 400, 1)};
        for (int i = 0; i < 4; ++i) {
            const bool is_menu = i == 3;
            const test::CarPicture p = test::render_car(is_menu ? menu_cars : cars, m, is_menu, views[i],
                                                        is_menu ? menu_palette : level, 320, 200);
            for (int y = 0; y < 200; ++y) {
                std::copy_n(&p.pixels[static_cast<size_t>(y * 320)], 320,
                            &sheet.pixels[static_cast<size_t>((y + (i / 2) * 200) * 640 + (i % 2) * 320)]);
            }
        }
        test::save_png(sheet, level, (fs::path(dir) / ("car_" + std::to_string(m) + "_" + kCarModelDirs[static_cast<size_t>(m)] + ".png")).string(), 2);
    }
}

}  // namespace
}  // namespace zv
