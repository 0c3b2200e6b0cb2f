#pragma once

// Draws a generated level with the game's own renderer: every placement becomes a world object as
// the race's world build makes it (texture set 0, the kind as priority, the view group from the
// kind word), drawn in the level's palette and tables.

#include <cstdint>
#include <string>
#include <vector>

#include "datagen/data_tree.h"
#include "datagen/tracks/track_build.h"

namespace zv::test {

struct TrackPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// A camera in world units (x and z with the world's +25600), height upward; angles in tenths of
// a degree.
struct TrackCamera {
    double x = 0, y = 0, z = 0;
    double pitch = 0, heading = 0;
};

// Fixed camera `camera` of a track as the spectator view places it (kFixedCameras).
TrackCamera fixed_camera_view(int track, int camera);

// The level's world, built once; views are drawn from it one at a time. Only one may exist at a
// time (the engine is process-wide). With `tile_colours` the texture pages hold tile t in the
// single colour t + 1, so that a picture tells which tile every pixel shows.
class TrackWorld {
public:
    TrackWorld(int level, const datagen::track::LevelFiles& files, bool tile_colours = false);
    ~TrackWorld();
    TrackWorld(const TrackWorld&) = delete;
    TrackWorld& operator=(const TrackWorld&) = delete;

    // The view at width x height with the race's projection for that size; background = sky.
    TrackPicture draw(const TrackCamera& camera, int32_t width, int32_t height) const;
    const std::vector<uint8_t>& palette() const { return palette_; }
    uint8_t sky() const { return sky_; }

private:
    struct Impl;
    Impl* impl_;
    std::vector<uint8_t> palette_;
    uint8_t sky_ = 0;
};

void save_track_png(const TrackPicture& picture, const std::vector<uint8_t>& palette, const std::string& path);

}  // namespace zv::test
