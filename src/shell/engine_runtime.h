#pragma once

namespace zv {

// The engine runtime: banner, pools, exit-handler registry, key ring, 2D layer, display defaults.
void engine_runtime_start();
// Runs the registered release routines and frees every pool.
void engine_runtime_shutdown();

}  // namespace zv
