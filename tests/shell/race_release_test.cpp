// Loading races one after another in the running program: the end of each race gives back
// everything it took, so the next one and the menus start from the same state; and the record a
// race runs on when the menus could not save theirs.
#include <gtest/gtest.h>
#include <SDL3/SDL.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "display/display.h"
#include "engine/frame_buffer.h"
#include "engine/render.h"
#include "engine/world.h"
#include "frontend/race/race_loading.h"
#include "frontend/settings.h"
#include "platform/input.h"
#include "platform/pool.h"
#include "race/race_world.h"
#include "shell/engine_runtime.h"
#include "shell/first_init.h"
#include "shell/window.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

int32_t pools_in_use() {
    int32_t used = 0;
    for (int32_t i = 0; i < kPoolCount; ++i) {
        used += pool_name(i) != nullptr ? 1 : 0;
    }
    return used;
}

void choose_race(int32_t track, int32_t cars) {
    SettingsBlock block;
    settings_defaults(block);
    block.race_mode = 1;
    block.track = track;
    block.car_count = cars;
    ASSERT_EQ(settings_write_file(kSettingsFile, block), 1);
}

// The running program on a copy of the data set, up to its first-time initialisation.
class RaceRelease : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = dir_.path() / "data";
        fs::copy(test::generated_data_dir(), work_, fs::copy_options::recursive);
        previous_ = fs::current_path();
        fs::current_path(work_);
        setenv("SDL_VIDEO_DRIVER", "dummy", 1);
        setenv("SDL_AUDIO_DRIVER", "dummy", 1);
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO));
        static const DisplayWindowHost host = {window_create, window_show, window_handle, window_full_screen};
        engine_runtime_start();
        display_set_window_host(&host);
        ASSERT_NE(display_open(), 0);
        ASSERT_NE(input_init(250, 33), 0);
        game_first_init();
    }
    void TearDown() override {
        game_end_cleanup();
        input_shutdown();
        display_close();
        engine_runtime_shutdown();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        settings_forget_unsaved();
        fs::current_path(previous_);
    }

    test::TempDir dir_;
    fs::path work_;
    fs::path previous_;
};

TEST_F(RaceRelease, EachRaceGivesBackItsPoolTablesAndWorld) {
    const int32_t pools = pools_in_use();
    RaceWorld world;
    for (int32_t track : {4, 6, 4}) {
        SCOPED_TRACE("track " + std::to_string(track));
        choose_race(track, 6);
        race_load_stage1(world);
        race_load_stage2(world);
        race_load_stage3(world);
        ASSERT_TRUE(race_loaded());
        EXPECT_EQ(pools_in_use(), pools + 1) << "the race pool";
        EXPECT_NE(engine_tables(), nullptr);
        EXPECT_NE(translucent_table(), nullptr);
        race_release(world);
        EXPECT_FALSE(race_loaded());
        EXPECT_EQ(pools_in_use(), pools);
        EXPECT_EQ(engine_tables(), nullptr);
        EXPECT_EQ(shade_table(), identity_shade_table());
        EXPECT_EQ(transparent_table(), nullptr);
        EXPECT_EQ(translucent_table(), nullptr);
    }
}

// The menus' save at the start of a race fails (a full disk): the race is the one they set up,
// kept in memory, not the older one the file still holds; its end saves it.
TEST_F(RaceRelease, ARaceWhoseSettingsCouldNotBeSavedRunsOnTheRecordInMemory) {
    choose_race(4, 6);
    SettingsBlock chosen;
    settings_defaults(chosen);
    chosen.race_mode = 1;
    chosen.track = 6;
    chosen.car_count = 3;
    {
        // Writes past 1000 bytes fail instead of ending the process; the record is 1431 bytes.
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        const rlimit full{1000, previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &full);
        const bool saved = settings_save(chosen);
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, handler);
        ASSERT_FALSE(saved);
    }
    RaceWorld world;
    race_load_stage1(world);
    race_load_stage2(world);
    race_load_stage3(world);
    ASSERT_TRUE(race_loaded());
    EXPECT_EQ(world.setup.track, 6);
    EXPECT_EQ(world.setup.car_count, 3);
    race_release(world);
    EXPECT_EQ(settings_unsaved(), nullptr);
    SettingsBlock on_disk;
    ASSERT_EQ(settings_read_file(kSettingsFile, on_disk), 1);
    EXPECT_EQ(on_disk.track, 6) << "the race's end saved the record it ran on";
}

}  // namespace
}  // namespace zv
