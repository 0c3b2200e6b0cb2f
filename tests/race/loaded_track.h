/*
 * Loads one track's placement, mesh, gate and surface files, plus the shared car files, into
 * memory and builds a RaceWorld from them for tests. The constructor only reads the files and
 * fills in the race set-up and the grid. load then runs the checks and builders in a fixed order
 * and stops at the first failure, leaving its text in problem. The world's track geometry keeps
 * raw pointers into plc and msh, so those vectors must outlive the world and must not be resized.
 */
#pragma once

// A race on one generated track, loaded the way the race loader does it, from the generated data
// set in `data`: placements, meshes, gates, the surface grid and the cars on the grid.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/placements.h"
#include "game_facts.h"
#include "platform/le_bytes.h"
#include "race/race_world.h"

namespace zv::test {

// If the file cannot be opened, this yields an empty vector, because the stream iterators reach
// end at once.
inline std::vector<uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<int32_t> read_words(const std::filesystem::path& path) {
    const std::vector<uint8_t> b = read_bytes(path);
    // Words are decoded as little-endian. Trailing bytes that don't fill a word are dropped, so a
    // 10-byte file gives 2 words.
    std::vector<int32_t> w(b.size() / 4);
    for (size_t i = 0; i < w.size(); ++i) {
        w[i] = static_cast<int32_t>(read_le32(b.data() + 4 * i));
    }
    return w;
}

// Owns the file data that world points into after load, so a LoadedTrack must stay alive as long
// as its world is used.
struct LoadedTrack {
    std::vector<int32_t> plc, msh, car_plc, car_msh;
    std::vector<uint8_t> tri, srf;
    std::unique_ptr<RaceWorld> world = std::make_unique<RaceWorld>();

    // Car 0 is the local player, the others computer cars; grid slots in reverse car order.
    LoadedTrack(const std::filesystem::path& data, int track, int32_t cars = 8) {
        // track must be a valid index into kTrackTable. The level directory name serves as both
        // folder and file stem, giving LEVELS/<dir>/<dir>.PLC and its siblings.
        const std::string dir = kTrackTable[static_cast<size_t>(track)].level_dir;
        const std::filesystem::path level = data / "LEVELS" / dir / dir;
        plc = read_words(level.string() + ".PLC");
        msh = read_words(level.string() + ".MSH");
        tri = read_bytes(level.string() + ".TRI");
        srf = read_bytes(level.string() + ".SRF");
        car_plc = read_words(data / "CARS" / "CARS.PLC");
        car_msh = read_words(data / "CARS" / "CARS.MSH");
        world->setup.track = track;
        world->setup.car_count = cars;
        // cars must fit the drivers' record and grid arrays. With 8 cars, car 0 gets grid slot 7
        // and car 7 gets slot 0.
        for (int32_t c = 0; c < cars; ++c) {
            world->drivers.records[static_cast<size_t>(c)].driver_type = c == 0 ? kDriverLocal : kDriverComputer;
            world->drivers.grid[static_cast<size_t>(c)] = cars - 1 - c;
        }
    }

    // False with the problem when a step fails.
    bool load(std::string* problem) {
        // Track and car placements are each checked against their meshes before anything reads
        // them. The || chain stops at the first failing check, so problem holds only that check's
        // text.
        if (!placements_check(plc.data(), plc.size(), msh.data(), msh.size(), -1, problem) ||
            !placements_check(car_plc.data(), car_plc.size(), car_msh.data(), car_msh.size(), -1, problem)) {
            return false;
        }
        TrackGeometry& t = world->track;
        // Kind words are split, road pieces recentred and the section chain built, in that order,
        // stopping at the first step that fails.
        if (!split_kind_words(plc.data(), t, problem) || !recentre_road_pieces(plc.data(), msh.data(), problem) ||
            !BuildSectionChain(t, plc.data(), problem)) {
            return false;
        }
        // The geometry gets its pointers into plc and msh only after the chain has been built.
        t.placements = plc.data();
        t.mesh = msh.data();
        // SetUpCars reports failure through its result rather than through problem, so its text is
        // copied across below.
        const CarSetupResult cars = SetUpCars(*world, {car_plc.data(), car_msh.data(), car_msh.size()}, false, 1, 1);
        if (!cars.ok()) {
            *problem = cars.text;
            return false;
        }
        if (!LoadRouteGates(*world, plc.data(), msh.data(), tri.data(), tri.size(), problem)) {
            return false;
        }
        // Surface objects are rebuilt from the placements and meshes, then handed with the SRF
        // bytes to the surface grid loader. The loader's result is load's result.
        std::vector<SurfaceObject> objects;
        fill_surface_objects(t, plc.data(), msh.data(), objects);
        return surface_grid_load(t.surface, srf.data(), srf.size(), objects, problem);
    }
};

}  // namespace zv::test
