// Loading races one after another in the running program: the end of each race gives back
// everything it took, so the next one and the menus start from the same state.
#include <gtest/gtest.h>
#include <SDL3/SDL.h>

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

TEST(RaceRelease, EachRaceGivesBackItsPoolTablesAndWorld) {
    test::TempDir dir;
    const fs::path work = dir.path() / "data";
    fs::copy(test::generated_data_dir(), work, fs::copy_options::recursive);
    const fs::path previous = fs::current_path();
    fs::current_path(work);
    setenv("SDL_VIDEO_DRIVER", "dummy", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO));
    static const DisplayWindowHost host = {window_create, window_show, window_handle, window_full_screen};
    engine_runtime_start();
    display_set_window_host(&host);
    ASSERT_NE(display_open(), 0);
    ASSERT_NE(input_init(250, 33), 0);
    game_first_init();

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
    game_end_cleanup();
    input_shutdown();
    display_close();
    engine_runtime_shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    fs::current_path(previous);
}

}  // namespace
}  // namespace zv
