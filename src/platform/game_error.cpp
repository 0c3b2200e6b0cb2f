/*
 * Holds one error flag and one text pointer; only the pointer is stored, so the text must outlive
 * its readers.
 */
#include "platform/game_error.h"

namespace zv {
namespace {

struct GameError {
    bool flag = false;
    const char* text = nullptr;
};

GameError g_error;

}  // namespace

void game_error_clear() { g_error = GameError{}; }

void game_error_set(const char* text) {
    g_error.flag = true;
    if (text != nullptr) {
        // A call without text keeps the earlier text.
        g_error.text = text;
    }
}

bool game_error_flag() { return g_error.flag; }

const char* game_error_text() { return g_error.text; }

}  // namespace zv
