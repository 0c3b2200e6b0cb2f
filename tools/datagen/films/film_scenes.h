#pragma once

#include <array>

#include "datagen/data_tree.h"

namespace zv::datagen {

// The intro films, in playing order. Each is drawn frame by frame and returned as a whole .cdp
// file with its own palette.
struct IntroFilm {
    const char* path;
    Bytes (*make)();
};

const std::array<IntroFilm, 6>& intro_films();

// The intro plays at 15 frames per second; at that rate the frontend's film window is 522
// frames long.
constexpr int kIntroFramesPerSecond = 15;
constexpr int kIntroFrames = 522;

}  // namespace zv::datagen
