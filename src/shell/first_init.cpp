/*
 * Brings the game up from nothing and takes it down at the end. game_first_init runs in order: it
 * resets flow and error state, leaves if the data set is missing, and creates the frame buffer and
 * main pool. It proves display modes 1 and 0, opens the log, and loads system graphics, fonts,
 * sprites and panels. It builds the band table, then tries the settings' resolution. Last it
 * brings up joystick and CD audio and requests the front end. game_end_cleanup releases the CD,
 * the panels, the sprites and the main pool, and closes the log.
 */
#include "shell/first_init.h"

#include <SDL3/SDL.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/music_cd.h"
#include "display/display.h"
#include "engine/band_table.h"
#include "engine/draw2d.h"
#include "engine/frame_buffer.h"
#include "engine/system_graphics.h"
#include "frontend/menu_fonts.h"
#include "frontend/menu_panels.h"
#include "frontend/menus/frontend.h"
#include "frontend/settings.h"
#include "platform/data_file.h"
#include "platform/fatal.h"
#include "platform/game_error.h"
#include "platform/hidden_features.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "shell/game_flow.h"

namespace zv {
namespace {

// If this one file opens for reading, the data set counts as present.
constexpr const char* kDataSetProbe = "LEVELS\\JAPAN\\JAPAN.COL";
constexpr double kVersion = 6.56;
// The drawing target start-up leaves for whatever draws first: the 320 x 200 picture.
constexpr int32_t kStartWidth = 320;
constexpr int32_t kStartHeight = 200;

struct FirstInitState {
    int32_t main_pool = -1;
};

FirstInitState g_init;

// Without the data set nothing can run; say so plainly instead of vanishing.
void check_data_set() {
    if (game_data_set_present()) {
        return;
    }
    // The directory reads "?" when SDL cannot report one, and is cut to fit 1024 bytes.
    char cwd[1024] = "?";
    if (char* base = SDL_GetCurrentDirectory()) {
        SDL_strlcpy(cwd, base, sizeof cwd);
        SDL_free(base);
    }
    std::fprintf(stderr,
                 "zentravo: no data set in %s (missing \"%s\").\n"
                 "Run the game from a data directory, for example with `make run`.\n",
                 cwd, kDataSetProbe);
    std::exit(1);
}

}  // namespace

bool game_data_set_present() {
    DataFile* probe = data_open_read(kDataSetProbe);
    if (probe == nullptr) {
        return false;
    }
    data_close(probe);
    return true;
}

namespace {

// Both steps must succeed: choosing the mode by index, and display_set_mode answering 1.
bool set_mode(int32_t index) { return display_mode_from_index(index) && display_set_mode() == 1; }

void load_system_graphics() {
    // Each missing system file ends the program with code 1 and a message naming that file.
    switch (system_graphics_load()) {
    case SystemLoad::kOk:
        return;
    case SystemLoad::kMissingSysgfx:
        fatal_exit(1, "Error while loading N_SYSGFX.PIC\n");
    case SystemLoad::kMissingSysg2:
        fatal_exit(1, "Error while loading N_SYSG_2.PIC\n");
    case SystemLoad::kMissingPalette:
        fatal_exit(1, "Error while loading SYS.COL\n");
    }
}

void load_menu_fonts() {
    const int32_t failed = menu_fonts_load();
    // A result of 0 or above is treated as the failed font's number and ends the program. Negative
    // results pass.
    if (failed >= 0) {
        game_error_set(nullptr);
        fatal_exit(-1, "Could not get a font handle (%d).\n", failed);
    }
}

void build_band() {
    // The table lives in the main pool, so it must come after the pool is created. It goes away
    // when the pool is freed in game_end_cleanup.
    uint8_t* table = static_cast<uint8_t*>(pool_alloc(g_init.main_pool, kBandTableBytes));
    if (table == nullptr) {
        out_of_memory();
    }
    build_band_table(table);
    set_band_table(table);
}

}  // namespace

void game_first_init() {
    game_flow_reset();
    game_error_clear();

    check_data_set();

    if (!frame_buffer_create(0)) {
        out_of_memory();
    }
    identity_shade_table();
    g_init.main_pool = pool_create(nullptr);
    if (g_init.main_pool < 0) {
        out_of_memory();
    }

    // Mode 1 is set first and then mode 0. Start-up stays in mode 0 until the settings' resolution
    // is tried.
    if (!set_mode(1) || !set_mode(0)) {
        game_error_set(kCannotSetGraphicsModeText);
        std::fputs(kCannotSetGraphicsModeText, stderr);
        std::exit(1);
    }

    uint8_t black[768];
    std::memset(black, 0, sizeof black);
    display_set_palette(black);
    // Everything loaded from here on draws into the game frame at the start size.
    draw_set_destination(game_frame(), kStartWidth, kStartWidth, kStartHeight, 8);

    log_open();
    log_set_to_file(true);
    log_line("Zentravo version %.2f initiated\n", kVersion);

    load_system_graphics();
    load_menu_fonts();
    system_sprites_cut();
    menu_panels_load();
    build_band();
    // The menus read the settings file later; until then the record holds its initial values.
    if (!set_mode(frontend_settings().resolution)) {
        // A refused resolution is only recorded as a game error, and start-up continues.
        game_error_set(kCannotUseGraphicsModeText);
    }
    hidden_features_clear();
    joystick_init();
    cd_open();
    cd_set_volume(255);
    // The system palette replaces the black one only after all the graphics are loaded.
    display_set_palette(system_palette());
    cd_read_table_of_contents();
    game_flow_request_frontend();
}

void game_end_cleanup() {
    cd_stop();
    cd_close();
    menu_panels_unload();
    system_sprites_free();
    log_line("Zentravo has been shutdown normaly. Average framerate:%d\n", game_flow_average_framerate());
    log_close();
    // The pool is freed once: resetting it to -1 makes a second cleanup skip it.
    if (g_init.main_pool >= 0) {
        pool_free(g_init.main_pool);
        g_init.main_pool = -1;
    }
}

}  // namespace zv
