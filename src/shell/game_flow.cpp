#include "shell/game_flow.h"

#include "display/display.h"
#include "engine/frame_buffer.h"
#include "platform/input.h"
#include "shell/shell.h"

namespace zv {
namespace {

constexpr int32_t kEscapeKey = 0x01;

struct GameFlowState {
    int32_t frontend_request = 0;
    int32_t frame_counter = 0;
    int32_t fps_sum = 0;
};

GameFlowState g_flow;

}  // namespace

void game_flow_reset() { g_flow = GameFlowState{}; }

void game_flow_request_frontend() { g_flow.frontend_request = 1; }

// Until the menus exist, a frame of colour 0 is shown each step and Escape quits.
void game_flow_step() {
    input_update();
    if (key_pressed(kEscapeKey)) {
        clear_key_pressed(kEscapeKey);
        shell_request_shutdown();
        return;
    }
    DisplaySurface* page = display_page(0);
    display_clear(page);
    display_blit(game_frame(), display_mode().width, 0, 0, display_mode().width, display_mode().height, page, 0,
                 0);
    display_show_page(page);
}

int32_t game_flow_average_framerate() {
    const int32_t frames = g_flow.frame_counter == 0 ? 1 : g_flow.frame_counter;
    return g_flow.fps_sum / frames;
}

}  // namespace zv
