// The seven circuits; docs/tracks.md describes each one and the rules they are shaped by.
#include <array>
#include <cmath>
#include <string>

#include "datagen/generators.h"
#include "datagen/tracks/track_build.h"
#include "datagen/tracks/track_check.h"
#include "game_facts.h"

namespace zv::datagen {

namespace track {
namespace {

// Barrier side flags; kBoth is kLeft | kRight.
constexpr uint8_t kLeft = 1, kRight = 2, kBoth = 3;

// Sets only the section range and leaves every other field as Zone's default construction sets it;
// each helper below starts from this and sets one aspect.
Zone zone(int from, int to) {
    Zone z;
    z.from = from;
    z.to = to;
    return z;
}
Zone road(int from, int to, int code) {
    Zone z = zone(from, to);
    z.road_code = code;
    return z;
}
// sides is a kLeft/kRight mask, and the barriers' surface code defaults to kCodeWall.
Zone walls(int from, int to, uint8_t sides, int code = kCodeWall) {
    Zone z = zone(from, to);
    z.barriers = sides;
    z.barrier_code = code;
    return z;
}
// Sets what lies past the road's left and right edges over the range.
Zone beside(int from, int to, Beyond left, Beyond right) {
    Zone z = zone(from, to);
    z.left = left;
    z.right = right;
    return z;
}
// Takes the zone by value and returns the changed copy, so it can wrap another helper's result
// inside an initializer list.
Zone with_scenery(Zone z, int scenery) {
    z.scenery = scenery;
    return z;
}

// Builds one TrackDesign per circuit, numbered 0 to 6 in list order. Each block fills the
// aggregate's leading fields with four members left empty, then sets points, forks, zones, props
// and straights, and max_turn on every circuit but the first.
std::vector<TrackDesign> designs() {
    std::vector<TrackDesign> list;
    {
        TrackDesign d{0, "CANADA", 200, 380, 0, kCodeVerge, 45, Tile::Verge, Tile::Ground, 260, kSceneryPines,
                      {}, {}, {}, {}, 0x5EED0001};
        d.points = {{-1500, -5600, 100}, {2500, -5600, 140}, {5200, -4400, 200}, {5600, -2200, 250},
                    {2364, -1529, 290},  {2900, 1500, 200},  {5500, 3600, 150},  {3600, 6000, 60},
                    {-803, 3596, 46},    {-3500, 5400, 80},  {-6300, 5200, 100}, {-6900, 2600, 120},
                    {-5600, -400, 150},  {-4396, -3812, 117}};
        // These forks give only three values, so their later fields keep their defaults.
        d.forks = {{12, 31, 1100}, {132, 166, -1200}};
        // A zone needing more than one aspect starts from one helper and is edited field by field;
        // this one has water on both sides and road code 6.
        Zone ford = beside(86, 90, Beyond::Water, Beyond::Water);
        ford.road_code = 6;
        Zone jump = zone(83, 85);
        jump.jump = 110;
        // The crest the computer drivers fly over without looking for its gates.
        Zone crest = zone(169, 173);
        crest.jump = 130;
        // Zones may overlap: the no-scenery range 0-8 contains the metal walls at 1-8, and the
        // crest at 169-173 overlaps road code 4 at 170-174.
        d.zones = {with_scenery(zone(0, 8), kSceneryNone), walls(1, 8, kBoth, kCodeMetal), jump, ford,
                   beside(91, 95, Beyond::Ground, Beyond::Water), crest, road(170, 174, 4)};
        // Kinds such as kKindObstacle + 1 and + 2 name the kinds one and two past the base
        // obstacle kind.
        d.props = {{kKindAnimStrip, 88, -560}, {kKindAnimated2, 88, 640}, {kKindAnimated, 60, -600},
                   {kKindTriggerMoving, 120, -260}, {kKindTriggerBump, 176, 0}, {kKindObstacle, 40, 120},
                   {kKindObstacle + 1, 41, -140}, {kKindObstacle + 2, 100, 150}, {kKindObstacle, 150, -130},
                   {kKindEmitter, 30, -520}};
        d.straights = {{100, 107}};
        list.push_back(d);
    }
    {
        TrackDesign d{1, "USA", 165, 360, 4, kCodeVerge, 47, Tile::Sand, Tile::Rock, 260, kSceneryRocks,
                      {}, {}, {}, {}, 0x5EED0002};
        d.points = {{-2500, -3800, 120}, {1500, -4300, 180}, {4300, -3000, 220}, {1943, -1300, 195},
                    {3900, 1300, 150},   {2600, 4300, 100},  {-820, 2816, 59},   {-3800, 4600, 150},
                    {-5600, 1500, 250},  {-701, -962, 99}};
        d.forks = {{7, 26, -1000}, {92, 110, 900}};
        Zone mine = zone(62, 68);
        // No helper sets the tunnel flag, so it is set on a plain zone.
        mine.tunnel = true;
        // road(40, 84, 0) spans the walls, tunnel and rock walls at 57-72; the walls at 69-72
        // replace the default wall code with kCodeRock.
        d.zones = {road(40, 84, 0), walls(57, 61, kBoth), mine, walls(69, 72, kBoth, kCodeRock),
                   beside(130, 140, Beyond::Cliff, Beyond::Ground)};
        d.props = {{kKindAnimStrip, 20, -520}, {kKindTriggerCrush, 75, 150}, {kKindAnimated2, 120, -520},
                   {kKindAnimated, 45, 600}, {kKindObstacle + 1, 30, 110}, {kKindObstacle + 4, 70, -130},
                   {kKindObstacle, 140, 100}, {kKindEmitter, 102, 420}};
        // One straight here has a negative start, -3.
        d.straights = {{74, 81}, {-3, 0}};
        d.max_turn = 15;
        list.push_back(d);
    }
    {
        TrackDesign d{2, "CARIB", 190, 380, 1, kCodeVerge, 48, Tile::Sand, Tile::Sand, 120, kSceneryPalms,
                      {}, {}, {}, {}, 0x5EED0003};
        d.points = {{0, -5000, -1500},     {4284, -3474, -1376}, {6500, -1500, -1600}, {4481, -489, -1771},
                    {5500, 2500, -1700},   {3000, 5500, -1550},  {0, 5600, -1500},     {-700, 3000, -1500},
                    {-2661, 3597, -1495},
                    {-6000, 4500, -1450},  {-7000, 1000, -1400}, {-5000, -2000, -1450}, {-3500, -5500, -1500}};
        // The second fork uses the longer form: two zeros, false and a braced pair, 177-182, that
        // lies inside its own range 172-188.
        d.forks = {{52, 72, 1000}, {172, 188, -800, 0, 0, false, {177, 182}}};
        d.zones = {beside(20, 34, Beyond::Ground, Beyond::Water), beside(96, 130, Beyond::Water, Beyond::Ground),
                   walls(88, 95, kLeft, kCodeMetal)};
        d.props = {{kKindAnimStrip, 110, -560}, {kKindAnimated2, 115, -700}, {kKindTriggerBump, 150, 0},
                   {kKindAnimated, 10, 560}, {kKindObstacle + 1, 60, 120}, {kKindObstacle, 140, -120},
                   {kKindObstacle + 2, 160, 140}};
        d.straights = {{168, 182}};
        d.max_turn = 15;
        list.push_back(d);
    }
    {
        TrackDesign d{3, "BRAZIL", 205, 370, 0, kCodeVerge, 46, Tile::Verge, Tile::Ground, 320, kSceneryTrees,
                      {}, {}, {}, {}, 0x5EED0004};
        d.points = {{-3000, -6000, -150}, {-973, -3795, -214}, {2500, -5500, -300}, {5500, -3500, -450},
                    {5000, 500, -600},    {4500, 4500, -800},  {1946, 6413, -885},  {-1500, 7000, -700},
                    {-3500, 4500, -450},  {-6500, 3500, -250}, {-7100, 2300, -200},
                    {-5800, 1500, -150}, {-6072, -764, -84},  {-7000, -4500, -100}};
        d.forks = {{17, 36, 1000}, {57, 76, -1000}};
        d.zones = {with_scenery(zone(80, 110), kSceneryRuins), beside(120, 135, Beyond::Water, Beyond::Ground),
                   walls(112, 118, kRight, kCodeRock), road(60, 75, 4)};
        d.props = {{kKindAnimStrip, 128, -560}, {kKindTriggerLost, 100, -420}, {kKindAnimated, 100, -560},
                   {kKindTriggerMoving, 150, 230}, {kKindAnimated2, 130, -720}, {kKindObstacle, 90, 110},
                   {kKindObstacle + 1, 170, -120}, {kKindEmitter, 95, 520}};
        d.straights = {{-17, 0}};
        d.max_turn = 15;
        list.push_back(d);
    }
    {
        TrackDesign d{4, "AUSTRIA", 210, 380, 0, kCodeVerge, 45, Tile::Snow, Tile::Snow, 260, kSceneryPines,
                      {}, {}, {}, {}, 0x5EED0005};
        d.points = {{-4000, -2500, -300}, {-1225, -6056, 99},  {2300, -6800, 400}, {6600, -6300, 700},
                    {7000, -1500, 800},   {6000, 2400, 800},   {4200, 5800, 400},  {2600, 4400, 250},
                    {0, 5800, 100},
                    {-3000, 4000, -300},  {1500, 2000, -650},  {2992, -1350, -745}, {-226, -217, -713},
                    {-4300, 500, -500}};
        // Four forks; the second alone gives 0.25 and true in the later fields, and the last
        // carries the pair 184-187 inside 180-193.
        d.forks = {{7, 21, -900}, {35, 80, -600, 0, 0.25, true}, {112, 131, 1000}, {180, 193, -800, 0, 0, false, {184, 187}}};
        d.zones = {road(60, 64, kCodeIce), walls(44, 52, kRight),
                   beside(150, 160, Beyond::Water, Beyond::Ground)};
        d.props = {{kKindAnimStrip, 155, -560}, {kKindAnimated2, 100, 650}, {kKindAnimated, 140, -560},
                   {kKindTriggerBump, 71, 0}, {kKindObstacle, 90, 120}, {kKindObstacle + 2, 170, -120},
                   {kKindEmitter, 5, -520}};
        d.straights = {{70, 81}, {180, 189}};
        // 13 is the lowest max_turn of the seven circuits.
        d.max_turn = 13;
        list.push_back(d);
    }
    {
        TrackDesign d{5, "ICELAND", 165, 370, 3, kCodeVerge, 49, Tile::VergeAlt, Tile::Rock, 200, kSceneryRocks,
                      {}, {}, {}, {}, 0x5EED0006};
        d.points = {{2000, -3500, -300}, {5000, -1000, -350}, {4500, 2500, -380}, {1426, 2770, -402},
                    {-1500, 4500, -300}, {-4172, 1927, -170}, {-7000, 2500, -250}, {-6371, -1226, -462},
                    {-4500, -4500, -400}, {-1000, -5500, -350}};
        // Both forks use the longer form, each with a pair inside its own range: 79-87 within
        // 52-88 and 115-119 within 92-126.
        d.forks = {{52, 88, 1200, 0, 0, false, {79, 87}}, {92, 126, -1200, 0, 0, false, {115, 119}}};
        d.zones = {beside(10, 40, Beyond::Water, Beyond::Ground), beside(95, 110, Beyond::Ground, Beyond::Lava),
                   beside(128, 145, Beyond::Lava, Beyond::Ground), walls(145, 149, kBoth, kCodeRock)};
        d.props = {{kKindAnimStrip, 25, -560}, {kKindTriggerDestroy, 135, 0}, {kKindTriggerDestroy, 102, 0},
                   {kKindAnimated, 60, 620}, {kKindAnimated2, 20, -720}, {kKindObstacle + 1, 150, 110},
                   {kKindEmitter, 132, -520}, {kKindEmitter, 100, 560}};
        d.straights = {{78, 86}};
        d.max_turn = 15;
        list.push_back(d);
    }
    {
        TrackDesign d{6, "JAPAN", 210, 360, 0, kCodeVerge, 44, Tile::VergeAlt, Tile::Ground, 0, kSceneryTowers,
                      {}, {}, {}, {}, 0x5EED0007};
        // Nineteen points, the longest list of the seven.
        d.points = {{-2000, -4500, -330}, {2500, -4500, -330}, {5500, -3500, -350}, {4000, 424, -372},
                    {5000, 3500, -360},   {2500, 5000, -340},  {7, 2995, -337},
                    {-940, -917, -337},     {-757, -1888, -330},  {121, -2394, -310},  {1075, -2048, -280},
                    {1421, -1094, -230},    {914, -216, -130},   {-800, 1700, -110},  {-2200, 4600, -320},
                    {-5100, 3400, -310},  {-3771, -24, -306},  {-6000, -3000, -320}, {-4500, -5500, -330}};
        d.forks = {{12, 31, -1000}, {192, 206, 900}};
        // Metal walls at 40-90 and plain walls at 120-160 line both sides, and road code 7 at
        // 95-110 falls between them.
        d.zones = {walls(40, 90, kBoth, kCodeMetal), walls(120, 160, kBoth), road(95, 110, 7)};
        d.props = {{kKindAnimStrip, 100, -540}, {kKindAnimated, 60, 560}, {kKindAnimated2, 170, -600},
                   {kKindTriggerBump, 96, 0}, {kKindObstacle + 2, 20, 130}, {kKindObstacle + 2, 21, -130},
                   {kKindObstacle, 180, 120}, {kKindEmitter, 150, 520}};
        d.straights = {{96, 102}};
        d.max_turn = 15;
        list.push_back(d);
    }
    return list;
}

}  // namespace

// designs() runs once, on the first call; the static is initialised once even with concurrent
// callers, and the returned reference stays valid for the whole run.
const std::vector<TrackDesign>& track_designs() {
    static const std::vector<TrackDesign> list = designs();
    return list;
}

}  // namespace track

namespace {

// Directory "USA" and extension "PLC" give "LEVELS/USA/USA.PLC"; writing and reading back use the
// same path.
std::string level_path(const char* dir, const char* ext) {
    return std::string("LEVELS/") + dir + "/" + dir + "." + ext;
}

}  // namespace

// Each design goes through build_level and write_level_files, and its five files are added under
// the level's own directory.
void build_tracks(DataTree& tree) {
    for (const track::TrackDesign& d : track::track_designs()) {
        const track::LevelFiles f = track::write_level_files(track::build_level(d));
        tree.add(level_path(d.dir, "PLC"), f.plc);
        tree.add(level_path(d.dir, "MSH"), f.msh);
        tree.add(level_path(d.dir, "POS"), f.pos);
        tree.add(level_path(d.dir, "TRI"), f.tri);
        tree.add(level_path(d.dir, "SRF"), f.srf);
    }
}

// Walks kTrackTable, not the designs, so it checks the files the race's table names under root.
// All five files are read before check_level runs, and the braced list follows LevelBytes' order
// (plc, msh, pos, tri, srf). Problems go straight into problems.list, each line prefixed with
// "LEVELS/<dir>".
void validate_tracks(const std::filesystem::path& root, Problems& problems) {
    for (const TrackInfo& t : kTrackTable) {
        const Bytes plc = read_data_file(root, level_path(t.level_dir, "PLC"));
        const Bytes msh = read_data_file(root, level_path(t.level_dir, "MSH"));
        const Bytes pos = read_data_file(root, level_path(t.level_dir, "POS"));
        const Bytes tri = read_data_file(root, level_path(t.level_dir, "TRI"));
        const Bytes srf = read_data_file(root, level_path(t.level_dir, "SRF"));
        track::check_level(std::string("LEVELS/") + t.level_dir, {&plc, &msh, &pos, &tri, &srf}, problems.list);
    }
}

}  // namespace zv::datagen
