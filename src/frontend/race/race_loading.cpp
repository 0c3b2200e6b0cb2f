/*
 * Loads a race in three stages, runs the end-of-race saving and release, and answers a few world
 * queries during the race. Everything it loads is kept in one file-level RaceLoad, g_load, and
 * most of it is allocated from one pool freed in race_release. race_load_stage1 reads the
 * settings, the level's tables and files, and shows the loading screen. Stage 2 builds the track,
 * cars, sounds and engine world. Stage 3 loads the gates, surface and ghost, then starts the
 * effects, display, view and race clock. Stages 2 and 3 do nothing unless stage 1 ran without
 * setting the game error flag. race_release undoes all of it and resets g_load.
 */
#include "frontend/race/race_loading.h"

#include <array>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "audio/music.h"
#include "display/display.h"
#include "engine/car_layout.h"
#include "engine/data_layout.h"
#include "engine/draw2d.h"
#include "engine/font.h"
#include "engine/frame_buffer.h"
#include "engine/inverse_palette.h"
#include "engine/objects.h"
#include "engine/placements.h"
#include "engine/render.h"
#include "engine/world.h"
#include "frontend/race/race_car_voices.h"
#include "frontend/race/race_display.h"
#include "frontend/race/race_effects.h"
#include "frontend/race/race_frame.h"
#include "frontend/race/race_keys.h"
#include "frontend/race/race_loading_screen.h"
#include "frontend/race/race_notices.h"
#include "frontend/race/race_results.h"
#include "frontend/race/race_view.h"
#include "frontend/settings.h"
#include "frontend/texts.h"
#include "game_facts.h"
#include "loading/animation_positions.h"
#include "loading/ghost_file.h"
#include "loading/level_files.h"
#include "loading/level_objects.h"
#include "loading/race_files.h"
#include "loading/race_sounds.h"
#include "loading/texture_animation.h"
#include "loading/texture_block.h"
#include "platform/engine_file.h"
#include "platform/fatal.h"
#include "platform/game_clock.h"
#include "platform/game_error.h"
#include "platform/hidden_features.h"
#include "platform/log.h"
#include "platform/pool.h"
#include "platform/random.h"
#include "race/cameras.h"
#include "race/car_crush.h"
#include "race/car_display.h"
#include "race/car_math.h"
#include "race/car_setup.h"
#include "race/route_gates.h"
#include "race/track_geometry.h"
#include "race/trigger_objects.h"
#include "race/world_animation.h"

namespace zv {
namespace {

constexpr int32_t kWorkBufferBytes = 80000;
constexpr int32_t kTableAlign = 65536;
constexpr int32_t kTabAlign = 256;
// Three of the level tables are read against this size.
constexpr size_t kLevelTableBytes = 256 * 256;  // .PAN, .SHD and .TAB: 256 rows of 256 bytes
constexpr int32_t kDisplayWorkBytes = 128 * 1024;
constexpr int32_t kRaceTableBytes = 600;
constexpr int32_t kWorldObjects = 1500;
constexpr int32_t kDynamicObjects = 700;
constexpr int32_t kDynamicObjectBytes = 40;
constexpr int32_t kStaticObjects = 200;
constexpr int32_t kWeatherParticleBytes = 40000;
constexpr int32_t kMaxViews = 2;
constexpr int32_t kPaletteOffset = 8;
// The palette file needs its 8-byte header plus 768 colour bytes: 776 bytes.
constexpr size_t kPaletteFileBytes = kPaletteOffset + 768;
constexpr int32_t kMipLevels = 3;
// Only the x and y of this rectangle are used: the pixel at (10, 2) of the loading picture gives
// the race's sky colour.
constexpr PixelRect kSkySample = {10, 2, 1, 1};
constexpr int16_t kCarPriority = 110;
constexpr int16_t kShadowPriority = 100;
constexpr const char* kKalderonFile = "FONTS\\\\KALDERON.FNT";

constexpr std::array<const char*, 6> kEffectTextures = {"LIGHT", "SMOKE", "DARKSMOK", "BOOM", "EXSMOKE", "DIVSPR"};
constexpr std::array<const char*, kRaceFontCount> kRaceFontFiles = {
    "FONTS\\\\yellow_s.lft", "FONTS\\\\pos_s.lft", "FONTS\\\\speed_s.lft", "FONTS\\\\yellow.lft", "FONTS\\\\pos.lft",
    "FONTS\\\\speed.lft",    "FONTS\\\\yellow_h.lft", "FONTS\\\\pos_h.lft", "FONTS\\\\speed_h.lft",
};

struct PanelPicture {
    PictureId id;
    const char* missing;
};
// Kept in this order: race_load_stage3 copies the read pictures into the display's inputs by the
// same index.
constexpr std::array<PanelPicture, 8> kPanelPictures = {{
    {kPicPanelSmall, "Error while trying to read S_PANGFX.PIC\n"},
    {kPicPanelNormal, "Error while trying to read N_PANGFX.PIC\n"},
    {kPicPanelHigh, "Error while trying to read H_PAN1.PIC\n"},
    {kPicPanelHighGears, "Error while trying to read H_PAN2.PIC\n"},
    {kPicSignsSmall, "Error while trying to read S_SIGNS.PIC\n"},
    {kPicSignsNormal, "Error while trying to read N_SIGNS.PIC\n"},
    {kPicSignsHigh, "Error while trying to read H_SIGNS.PIC\n"},
    {kPicTrophies, "Error while trying to read POKAL.PIC\n"},
}};
// The results pages show each car's plate.
constexpr PanelPicture kCarPictures = {kPicCarPlates, "Error while trying to read BILAR.PIC\n"};

// These are the texture set numbers used for lookups. They match the order of the first two files
// that load_textures passes in: the level's textures first, then the cars'.
enum TextureSet : int32_t { kSetLevel = 0, kSetCars = 1 };

struct RaceLoad {
    bool loaded = false;
    bool racing = false;  // loaded to the end: the race frames run
    // -1 until stage 1 creates the pool.
    int32_t pool = -1;
    SettingsBlock settings;  // the race's own copy, settled into at its end
    int32_t track = 0;
    int32_t views = 1;
    uint8_t* work1 = nullptr;
    uint8_t* work2 = nullptr;
    uint8_t* second_frame = nullptr;  // used from offset 800, like the game's frame
    ByteFile palette;
    uint8_t* panel_table = nullptr;
    uint8_t* loading_picture = nullptr;  // a block of the "DEFAULT" pool
    uint8_t* shade_table = nullptr;
    uint8_t* colour_table = nullptr;
    uint8_t* transparent_table = nullptr;
    WordFile placements;
    WordFile car_placements;
    WordFile mesh;
    WordFile car_mesh;
    TextureBlock textures;
    WordFile positions;
    ByteFile route_gates;
    ByteFile surface;
    ByteFile kalderon;
    std::array<int32_t, kRaceFontCount> fonts{};
    std::array<ByteFile, kPanelPictures.size()> panel_pictures{};
    ByteFile car_plates;
    uint8_t* display_work = nullptr;
    RaceSounds sounds;
    LevelObjects level_objects;
    // One flag per placement, passed to AnimTick so that a failed move is reported once, not every
    // tick.
    std::vector<uint8_t> animation_move_reported;  // per placement: a failed move was logged
    using CarObjects = CarDisplayObjects;
    std::array<CarObjects, kMaxCars> car_objects{};
    uint8_t* dynamic_objects = nullptr;
    uint8_t* static_objects = nullptr;
    std::array<uint8_t*, 2> weather_particles{};
    GhostFile ghost;
    uint8_t* race_table = nullptr;
    bool engine_started = false;
};

RaceLoad g_load;

const std::string level_path(const char* extension) { return level_file_path(g_load.track, extension); }

const uint8_t* palette_rgb() {
    // Returns the colours past the header only when the file holds all 768 of them, else null;
    // callers then leave the display palette unchanged.
    return g_load.palette.size >= static_cast<size_t>(kPaletteOffset + 768) ? g_load.palette.bytes + kPaletteOffset
                                                                           : nullptr;
}

// ---- Stage one ------------------------------------------------------------------------------

void read_settings(RaceWorld& world) {
    SettingsBlock block;
    // Settings kept in memory come before the file, because a failed save left the file older than
    // the race that was set up.
    if (const SettingsBlock* kept = settings_unsaved()) {
        // The last save did not reach the file: the file is older than the race that was set up.
        log_line("%s could not be written; the race takes the settings kept in memory\n", kSettingsFile);
        block = *kept;
    } else {
        const int32_t result = settings_read_file(kSettingsFile, block);
        // A missing or unopenable file gets its own message. Any other failure, or a version other
        // than kSettingsVersion, ends the load with "LOAD ERROR".
        if (result == kFileNotFound || result == kFileOpenFailed) {
            fatal_exit(1, "Error while trying to read %s\n", kSettingsFile);
        }
        if (result != kFileOk || block.version != kSettingsVersion) {
            fatal_exit(1, "LOAD ERROR\n");
        }
    }
    settings_sanitise(block);
    g_load.settings = block;
    const int32_t music_count = music_availability() == kMusicAvailable ? music_track_count() : 0;
    // In a championship, the level comes from the championship table, indexed by difficulty and
    // then by the block's track. The level is used here only to pick its default music.
    const int32_t level = block.race_mode == kRaceChampionship
                              ? kChampionshipTracks[static_cast<size_t>(block.difficulty)][static_cast<size_t>(block.track)]
                              : block.track;
    world.setup = race_setup_from_settings(block, kTrackTable[static_cast<size_t>(level)].default_music, music_count);
    // The settings keep the volumes in tenths; the race works in ten times that.
    world.setup.sfx_volume = block.sfx_volume * 10;
    world.setup.music_volume = block.cd_music * 10;
    world.drivers = race_drivers_from_setup(world.setup);
    g_load.track = world.setup.track;
    // Split screen gives two views; everything else gives one.
    g_load.views = block.split_screen != 0 ? 2 : 1;
    set_text_language(game_language());
    world.setup.language = text_language();
}

void check_loading_picture(const std::string& path, int32_t size) {
    // The file must hold its header plus one byte for every pixel of a loading picture.
    const int32_t needed = kPictureHeaderSize + kLoadingPictureWidth * kLoadingPictureHeight;
    if (size < needed) {
        race_file_rejected(path.c_str(), "holds " + std::to_string(size) + " bytes, fewer than the " +
                                             std::to_string(needed) + " of a loading picture");
    }
}

// A level table read whole. The renderer and the displays index the tables anywhere in their 256
// rows of 256 bytes (the palette: its 768 colour bytes after the header), so a shorter file is
// refused, never read past.
ByteFile read_table(const char* extension, int32_t extra, int32_t align, size_t needed, const char* what) {
    const std::string path = level_path(extension);
    // extra and align go to race_read_file: the PAN and SHD tables are aligned to 65536 bytes and
    // TAB to 256.
    const ByteFile file = race_read_file(g_load.pool, path.c_str(), extra, align);
    if (file.size < needed) {
        race_file_rejected(path.c_str(), "holds " + std::to_string(file.size) + " bytes, fewer than the " +
                                             std::to_string(needed) + " of " + what);
    }
    return file;
}

void load_textures() {
    // The level's textures come first and the cars' second, matching kSetLevel and kSetCars. The
    // six effect textures follow.
    std::vector<std::string> files = {level_path("TEX"), kCarTextureFile};
    for (const char* name : kEffectTextures) {
        files.push_back(std::string("GENERAL\\") + name + ".TEX");
    }
    std::string problem;
    // Any failure names its problem and ends the load.
    if (!load_texture_block(g_load.pool, files, &g_load.textures, &problem)) {
        fatal_exit(1, "%s\n", problem.c_str());
    }
}

// Every placement's shape inside its mesh, with its textures inside its set.
void check_meshes() {
    const std::string plc = level_path("PLC");
    const std::string msh = level_path("MSH");
    // Both the level and the cars are checked against their own mesh and their own texture set,
    // and each failure ends the load.
    check_placements_or_exit(plc.c_str(), g_load.placements.words, g_load.placements.count, msh.c_str(),
                             g_load.mesh.words, g_load.mesh.count, texture_block_file_bytes(g_load.textures, kSetLevel));
    check_placements_or_exit(kCarPlacementFile, g_load.car_placements.words, g_load.car_placements.count, kCarMeshFile,
                             g_load.car_mesh.words, g_load.car_mesh.count,
                             texture_block_file_bytes(g_load.textures, kSetCars));
}

void load_positions() {
    const std::string path = level_path("POS");
    g_load.positions = race_read_words(g_load.pool, path.c_str());
    std::string problem;
    const int32_t objects = placement_count(g_load.placements.words);
    // The positions are checked against the level's placement count before
    // animation_positions_to_steps runs on them, so that step only gets checked data.
    if (!animation_positions_check(g_load.positions.words, g_load.positions.count, objects, &problem)) {
        race_file_rejected(path.c_str(), problem);
    }
    animation_positions_to_steps(g_load.positions.words, g_load.positions.count, objects);
}

void read_race_picture(const PanelPicture& picture, ByteFile& out) {
    const PictureFile& file = kPictureFiles[picture.id];
    // A file that cannot be read ends the load with that picture's own message.
    if (read_file_into_pool(g_load.pool, file.path, 0, 1, &out) != FileRead::kOk) {
        fatal_exit(1, "%s", picture.missing);
    }
    // The file must hold the picture header plus the pixel bytes for that picture id.
    const size_t needed = static_cast<size_t>(kPictureHeaderSize) + static_cast<size_t>(picture_pixel_bytes(picture.id));
    if (out.size < needed) {
        race_file_rejected(file.path, "holds " + std::to_string(out.size) + " bytes, fewer than the " +
                                          std::to_string(needed) + " of its picture");
    }
}

void load_fonts_and_panels() {
    g_load.kalderon = race_read_file(g_load.pool, kKalderonFile);
    for (size_t i = 0; i < kRaceFontFiles.size(); ++i) {
        g_load.fonts[i] = font_load(kRaceFontFiles[i], 0);
        // fonts was filled with -1 in stage 1, so race_release unloads only the fonts that loaded.
        if (g_load.fonts[i] == -1) {
            fatal_exit(-1, "Cannot get a font handle\n");
        }
    }
    for (size_t i = 0; i < kPanelPictures.size(); ++i) {
        read_race_picture(kPanelPictures[i], g_load.panel_pictures[i]);
    }
    read_race_picture(kCarPictures, g_load.car_plates);
}

// ---- Stage two ------------------------------------------------------------------------------

void build_track(RaceWorld& world) {
    const std::string plc = level_path("PLC");
    std::string problem;
    // The three steps run in order and stop at the first failure, whose problem is reported
    // against the PLC file.
    if (!split_kind_words(g_load.placements.words, world.track, &problem) ||
        !recentre_road_pieces(g_load.placements.words, g_load.mesh.words, &problem) ||
        !BuildSectionChain(world.track, g_load.placements.words, &problem)) {
        race_file_rejected(plc.c_str(), problem);
    }
    // The track keeps pointers into the pool's placement and mesh words, so these stay valid only
    // until race_release frees the pool.
    world.track.placements = g_load.placements.words;
    world.track.mesh = g_load.mesh.words;
}

void place_handle(ObjectHandle& h, const CarState& car) {
    h.x = static_cast<int32_t>(car.x);
    h.y = static_cast<int32_t>(car.y);
    h.z = static_cast<int32_t>(car.z);
    // The heading is stored in tenths of a degree, reduced modulo 3600 in whole-number arithmetic,
    // so a negative heading stays negative.
    h.b = static_cast<int32_t>(car.heading * kTenthsPerRadian) % 3600;
}

// Each car's body, wheels, shadow and (model 7) mast, at the car's place on the grid.
void create_car_objects(RaceWorld& world) {
    RaceCars& cars = world.cars;
    for (int32_t c = 0; c < cars.count; ++c) {
        const auto at = static_cast<size_t>(c);
        // The driver record's car model chooses the body; only kMastModel also gets a mast object.
        const int32_t model = world.drivers.records[at].car_model;
        RaceLoad::CarObjects& objects = g_load.car_objects[at];
        const CarState& car = cars.state[at];
        place_handle(objects.body, car);
        // Every part is placed at the car's grid position before it is created, and any failure
        // ends the load.
        if (object_create(&objects.body, cars.models[static_cast<size_t>(model)].body, kSetCars, kCarPriority, 0, -1,
                          0) != 0) {
            fatal_exit(1, "Error while creating car\n");
        }
        KX_PLACEOBJECT(&objects.body);
        for (int32_t w = 0; w < kCarWheelCount; ++w) {
            ObjectHandle& wheel = objects.wheels[static_cast<size_t>(w)];
            place_handle(wheel, car);
            if (object_create(&wheel, cars.wheels[at][static_cast<size_t>(w)].data(), kSetCars, kCarPriority, 0, -1,
                              0) != 0) {
                fatal_exit(1, "Error while creating wheel\n");
            }
            KX_PLACEOBJECT(&wheel);
        }
        place_handle(objects.shadow, car);
        if (object_create(&objects.shadow, cars.shadow[at].data(), kSetCars, kShadowPriority, 0, -1, 0) != 0) {
            fatal_exit(1, "Error while creating shadow\n");
        }
        KX_PLACEOBJECT(&objects.shadow);
        if (model == kMastModel) {
            place_handle(objects.mast, car);
            if (object_create(&objects.mast, cars.mast[at].data(), kSetCars, kCarPriority, 0, -1, 0) != 0) {
                fatal_exit(1, "Error while creating car\n");
            }
            KX_PLACEOBJECT(&objects.mast);
        }
    }
}

// The loose objects among the level's objects, each with the collision values of its kind. A kind
// without them is named with its placement, then the load ends.
void create_collision_objects(RaceWorld& world) {
    std::vector<CollisionObject> found;
    int32_t missing = -1;
    // On failure, missing holds the index of the placement whose kind lacks collision values. The
    // message gives that kind counted from kLooseKindFirst.
    if (!find_collision_objects(g_load.placements.words, g_load.level_objects, &found, &missing)) {
        const std::string plc = level_path("PLC");
        fatal_exit(1, "%s: placement %d is a loose object of kind %d, which has no collision values\n"
                      "Ingen info om kollisions objektet!!\n",
                   plc.c_str(), missing, placement_at(g_load.placements.words, missing).kind - kLooseKindFirst);
    }
    // Each loose object keeps a pointer into g_load.level_objects.handles, so that vector must not
    // change while the race runs.
    world.loose.list.clear();
    for (const CollisionObject& c : found) {
        world.loose.list.push_back(
            make_loose_object(c.kind, &g_load.level_objects.handles[static_cast<size_t>(c.placement)]));
    }
    // Runs after the loose objects are made; set_car_object_mass works on the world that holds
    // them.
    set_car_object_mass(world);
}

void build_world(RaceWorld& world) {
    // Recorded so that race_release releases the engine only when it started.
    g_load.engine_started = engine_init() != nullptr;
    if (!g_load.engine_started) {
        out_of_memory();
    }
    const uint8_t* palette = palette_rgb();
    int32_t levels = 0;
    // The mip levels are built only when mip mapping is on and a palette exists; otherwise there
    // are 0 levels and no inverse palette is built.
    if (g_load.settings.mip_mapping != 0 && palette != nullptr) {
        build_inverse_palette(palette);
        levels = kMipLevels;
    }
    if (!build_block_texture_sets(g_load.textures, levels, inverse_palette(), palette)) {
        out_of_memory();
    }
    // The transparent table is built in the pool on a 65536-byte boundary. The panel and shade
    // tables read in stage 1 are installed next to it.
    g_load.transparent_table = race_alloc_aligned(g_load.pool, kBlendTableBytes, kTableAlign);
    build_transparent_table(g_load.transparent_table);
    set_transparent_table(g_load.transparent_table);
    set_translucent_table(g_load.panel_table);
    set_shade_table(g_load.shade_table);
    if (world_objects_init(kWorldSize, kWorldSize, kWorldObjects) != 0) {
        out_of_memory();
    }
    // The level objects need the placements, the mesh and the checked animation positions. The
    // obstacle setting decides which objects are made.
    LevelObjectInputs in;
    in.placements = g_load.placements.words;
    in.mesh = g_load.mesh.words;
    in.positions = g_load.positions.words;
    in.position_words = g_load.positions.count;
    in.obstacles = world.setup.obstacles;
    if (!create_level_objects(in, &g_load.level_objects)) {
        fatal_exit(1, "Error while creating the world");
    }
    // Collision objects are made after the level objects, since they point at those objects'
    // handles; the car objects come last.
    create_collision_objects(world);
    create_car_objects(world);
}

// ---- Stage three ----------------------------------------------------------------------------

void route_gates_and_surface(RaceWorld& world) {
    const std::string tri = level_path("TRI");
    g_load.route_gates = race_read_file(g_load.pool, tri.c_str());
    std::string problem;
    // The gates are built from the TRI bytes together with the placements and mesh; a refused file
    // is reported by its path.
    if (!LoadRouteGates(world, g_load.placements.words, g_load.mesh.words, g_load.route_gates.bytes,
                        g_load.route_gates.size, &problem)) {
        race_file_rejected(tri.c_str(), problem);
    }
}

// A race on a surface grid that was refused would have no ground at all: the load ends instead.
void load_surface(RaceWorld& world) {
    const std::string srf = level_path("SRF");
    g_load.surface = race_read_file(g_load.pool, srf.c_str());
    std::vector<SurfaceObject> objects;
    // The surface objects are built from the track before the grid loads, and the grid takes
    // ownership of them.
    fill_surface_objects(world.track, g_load.placements.words, g_load.mesh.words, objects);
    std::string problem;
    if (!surface_grid_load(world.track.surface, g_load.surface.bytes, g_load.surface.size, std::move(objects),
                           &problem)) {
        race_file_rejected(srf.c_str(), problem);
    }
}

void create_object_pools() {
    g_load.dynamic_objects = race_alloc_aligned(g_load.pool, kDynamicObjects * kDynamicObjectBytes, 8);
    g_load.static_objects = race_alloc_aligned(g_load.pool, kStaticObjects * kDynamicObjectBytes, 8);
    // Weather particle buffers are made only for rain or snow tracks; each buffer is 40000 bytes
    // and zeroed.
    const int32_t weather = kTrackWeather[static_cast<size_t>(g_load.track)];
    if (weather == kWeatherRain || weather == kWeatherSnow) {
        // More than two views cannot be served by the two particle buffers, so the load ends.
        if (g_load.views > kMaxViews) {
            fatal_exit(1, "Error, does not support more than 2 cameras!!!\n");
        }
        for (uint8_t*& particles : g_load.weather_particles) {
            particles = static_cast<uint8_t*>(pool_alloc_zeroed(g_load.pool, kWeatherParticleBytes));
            if (particles == nullptr) {
                fatal_exit(1, "Error while creating the weather");
            }
        }
    }
}

// The level's start lights, when it has them.
ObjectHandle* start_light_handle() {
    const int32_t count = placement_count(g_load.placements.words);
    for (int32_t i = 0; i < count; ++i) {
        ObjectHandle& h = g_load.level_objects.handles[static_cast<size_t>(i)];
        // Returns the first start-light placement whose object was actually created; null when
        // there is none.
        if (placement_at(g_load.placements.words, i).kind == kStartLightKind && h.object != nullptr) {
            return &h;
        }
    }
    return nullptr;
}

// Every kind-250 strip of the level, in placement order, over the level's textures.
void register_texture_animations() {
    // Clearing first removes the strips of any earlier race before this level's are added.
    ClearTextureAnimations();
    const int32_t count = placement_count(g_load.placements.words);
    for (int32_t i = 0; i < count; ++i) {
        const Placement p = placement_at(g_load.placements.words, i);
        if (p.kind == kAnimatedStripKind) {
            RegisterTextureAnimation(g_load.mesh.words + p.shape_offset, kSetLevel);
        }
    }
}

// The time trial's ghost: the track's ghost file, when there is one of a possible car and of this
// track, replayed against the player's drive.
void read_ghost(RaceWorld& world) {
    g_load.ghost = GhostFile{};
    // The frame buffer always has kGhostValues entries, even when no file is read.
    std::vector<int16_t> frames(kGhostValues);
    // A ghost file is read only in a time trial with the ghost switched on; any notice about the
    // file goes to the log.
    if (world.setup.race_mode == kRaceTimeTrial && world.setup.ghost_used) {
        g_load.ghost = ghost_file_read(g_load.track, frames);
        const std::string notice = ghost_file_notice(g_load.ghost, g_load.track);
        if (!notice.empty()) {
            log_line("%s", notice.c_str());
        }
    }
    std::string problem;
    // ghost_start learns whether the file loaded, or was for another track; any problem it reports
    // ends the load.
    if (!ghost_start(world, world.setup.ghost_used, g_load.ghost.load == GhostLoad::kLoaded,
                     g_load.ghost.load == GhostLoad::kOtherTrack, g_load.ghost.header.car_model, g_load.ghost.time,
                     std::move(frames), &problem)) {
        fatal_exit(1, "%s", problem.c_str());
    }
}

// A finished time trial faster than the ghost it raced becomes the track's ghost. A ghost that
// cannot be written is logged and the game goes on: the race's records are saved all the same.
void save_ghost(RaceWorld& world) {
    if (!ghost_to_save(world)) {
        return;
    }
    // The whole file image is built on the heap.
    auto image = std::make_unique<std::array<uint8_t, kGhostFileBytes>>();
    const DriverRecord& driver = world.drivers.records[0];
    // The ghost is saved with driver 0's car model and name, this track, and car 0's race time.
    ghost_file_encode(driver.car_model, g_load.track, world.cars.state[0].raceTime, driver.name.data(),
                      world.ghost.frames, image.get());
    if (!ghost_file_write(g_load.track, *image)) {
        log_line("Error while saving ghostcar!\n");
        log_line("%s could not be written; the run is not kept as the ghost\n", ghost_file_path(g_load.track).c_str());
    }
}

void start_race(RaceWorld& world) {
    RaceFlags& flags = world.flags;
    flags.race_over = 0;
    // A local race starts racing at once and starts its music when a track is chosen. Network
    // races wait in kPhaseWaiting.
    if (flags.play_mode == kPlayLocal) {
        flags.race_phase = kPhaseRacing;
        if (music_availability() == kMusicAvailable && world.setup.music_track > 0) {
            music_play(world.setup.music_track, true);
        }
    } else {
        flags.race_phase = kPhaseWaiting;
    }
    // The clock is stepped to now before its start is reset, and the race's simulated time starts
    // from zero.
    race_clock_step(world.clock, current_time(), false);
    race_clock_reset_start(world.clock, current_time());
    world.clock.race_time = 0.0;  // the simulated time of this race alone
}

// ---- End of the race ------------------------------------------------------------------------

void present_black() {
    static constexpr std::array<uint8_t, 768> kBlack{};
    // The palette turns black first, so clearing and showing the frame do not flash the old
    // colours.
    display_set_palette(kBlack.data());
    std::memset(game_frame(), 0, static_cast<size_t>(kFrameBufferBytes - kFrameBufferOffset));
    DisplaySurface* page = display_page(0);
    const int32_t w = display_frame_width();
    const int32_t h = display_frame_height();
    // The page is shown only when the display reports a frame size.
    if (w > 0 && h > 0) {
        display_blit(game_frame(), w, 0, 0, w, h, page, 0, 0);
        display_show_page(page);
    }
}

// The view size and resolution as last set during the race.
void take_display_settings(SettingsBlock& block) {
    if (race_display_ready()) {
        block.view_shrink = race_display_view_shrink();
        block.resolution = race_display_resolution();
        // The screen size is stored as the reverse of the view shrink. Example: shrink 1 saves
        // screen size 2.
        block.screen_size = 3 - block.view_shrink;
    }
}

void save_race_settings(const SettingsBlock& block) {
    if (!settings_save(block)) {
        log_line("Could not write %s at the end of the race\n", kSettingsFile);
    }
}

void write_settings(const RaceWorld& world) {
    SettingsBlock& block = g_load.settings;
    const int32_t cars = world.setup.car_count;
    // Local races that are not championships and have more than one car get a shuffled grid order:
    // one random swap per car.
    if (world.setup.race_mode != kRaceChampionship && world.flags.play_mode == kPlayLocal && cars > 1) {
        for (int32_t n = 0; n < cars; ++n) {
            const auto i = static_cast<size_t>(zv_rand_fraction() * cars);
            const auto j = static_cast<size_t>(zv_rand_fraction() * cars);
            std::swap(block.grid_order[i], block.grid_order[j]);
        }
    }
    take_display_settings(block);
    save_race_settings(block);
}

}  // namespace

void race_load_stage1(RaceWorld& world) {
    // The load starts from a fresh record, and the identity shade table stays installed until the
    // level's own table is read.
    g_load = RaceLoad{};
    g_load.fonts.fill(-1);
    set_shade_table(identity_shade_table());
    g_load.pool = pool_create(nullptr);
    if (g_load.pool < 0) {
        out_of_memory();
    }
    // Set right after the pool is created, so race_release frees the pool even if a later step
    // stops the load.
    g_load.loaded = true;
    g_load.work1 = static_cast<uint8_t*>(alloc_zeroed_or_die(g_load.pool, kWorkBufferBytes));
    g_load.work2 = static_cast<uint8_t*>(alloc_zeroed_or_die(g_load.pool, kWorkBufferBytes));
    // The second frame is used from kFrameBufferOffset, like the game's frame.
    g_load.second_frame =
        static_cast<uint8_t*>(alloc_zeroed_or_die(g_load.pool, kFrameBufferBytes)) + kFrameBufferOffset;
    world.drivers = RaceDrivers{};
    read_settings(world);

    // The palette and the PAN table are read before the loading screen, which needs the panel
    // table and the palette.
    g_load.palette = read_table("COL", 0, 1, kPaletteFileBytes, "a palette");
    g_load.panel_table = read_table("PAN", kTableAlign, kTableAlign, kLevelTableBytes, "a blend table").bytes;
    const std::string picture = level_path("PIC");
    int32_t picture_size = 0;
    g_load.loading_picture = static_cast<uint8_t*>(engine_load_file(picture.c_str(), &picture_size));
    if (g_load.loading_picture == nullptr) {
        fatal_exit(1, "Error while loading %s\n", picture.c_str());
    }
    check_loading_picture(picture, picture_size);
    // If the graphics mode cannot be used, the game error is set and loading stops. Stages 2 and 3
    // then return at once, and race_release cleans up.
    if (!display_mode_from_index(0) || display_set_mode() != 1) {
        game_error_set(kCannotUseGraphicsModeText);
        return;
    }
    if (const uint8_t* rgb = palette_rgb()) {
        display_set_palette(rgb);
    }
    LoadingScreenInputs screen;
    screen.frame = game_frame();
    screen.panel_image = g_load.second_frame;
    screen.picture = g_load.loading_picture + kPictureHeaderSize;
    screen.panel_table = g_load.panel_table;
    screen.track = g_load.track;
    screen.language = text_language();
    loading_screen_show(screen);

    // The level's shade table replaces the identity table once it is read.
    g_load.shade_table = read_table("SHD", kTableAlign, kTableAlign, kLevelTableBytes, "a shade table").bytes;
    set_shade_table(g_load.shade_table);
    g_load.colour_table = read_table("TAB", kTabAlign, kTabAlign, kLevelTableBytes, "a colour table").bytes;
    loading_screen_progress(5);
    g_load.placements = race_read_words(g_load.pool, level_path("PLC").c_str());
    g_load.car_placements = race_read_words(g_load.pool, kCarPlacementFile);
    loading_screen_progress(12);
    g_load.mesh = race_read_words(g_load.pool, level_path("MSH").c_str());
    g_load.car_mesh = race_read_words(g_load.pool, kCarMeshFile);
    loading_screen_progress(18);
    load_textures();
    // The meshes are checked only after the textures load, since the check needs each texture
    // set's size.
    check_meshes();
    loading_screen_progress(25);
    load_positions();
    load_fonts_and_panels();
    loading_screen_progress(30);
}

void race_load_stage2(RaceWorld& world) {
    // Runs only after stage 1 got through without a game error.
    if (!g_load.loaded || game_error_flag()) {
        return;
    }
    build_track(world);
    loading_screen_progress(34);
    // The display work area is 128 KiB less 64 KiB, aligned to 65536 bytes.
    g_load.display_work = race_alloc_aligned(g_load.pool, kDisplayWorkBytes - kTableAlign, kTableAlign);
    loading_screen_progress(40);
    const SpriteScales scales = sprite_scales_for(g_load.settings.resolution);
    // The cars are scaled with the same resolution scales as the effects. The tall-cars hidden
    // feature is passed on, and a failure ends the load with the setup's status.
    const CarSetupResult cars = SetUpCars(
        world, CarFiles{g_load.car_placements.words, g_load.car_mesh.words, g_load.car_mesh.count},
        hidden_features().tall_cars != 0, scales.x, scales.y);
    if (!cars.ok()) {
        fatal_exit(cars.status, "%s", cars.text.c_str());
    }
    loading_screen_progress(46);
    InitChaseCameras(world);
    loading_screen_progress(52);
    std::array<int32_t, kMaxCars> models{};
    // Collects each car's model so that race_sounds_load loads the sounds for exactly those cars.
    for (int32_t car = 0; car < world.setup.car_count && car < kMaxCars; ++car) {
        models[static_cast<size_t>(car)] = world.drivers.records[static_cast<size_t>(car)].car_model;
    }
    race_sounds_load(g_load.track, std::span<const int32_t>(models.data(), static_cast<size_t>(world.setup.car_count)),
                     world.setup.sfx_volume, world.setup.ghost_used, &g_load.sounds);
    // The car voices point at g_load.sounds until race_release sets them back to null.
    race_car_voices_set(&g_load.sounds);
    loading_screen_progress(60);
    // Built last in this stage, because the world objects use the textures, tables and car meshes
    // set up above.
    build_world(world);
    loading_screen_progress(70);
}

void race_load_stage3(RaceWorld& world) {
    if (!g_load.loaded || game_error_flag()) {
        return;
    }
    route_gates_and_surface(world);
    loading_screen_progress(75);
    create_object_pools();
    loading_screen_progress(78);
    loading_screen_progress(81);
    read_ghost(world);
    loading_screen_progress(84);
    register_texture_animations();
    loading_screen_progress(90);
    loading_screen_progress(95);
    // The surface is loaded last, after the gates and the object pools.
    load_surface(world);
    loading_screen_progress(100);
    g_load.race_table = static_cast<uint8_t*>(alloc_zeroed_or_die(g_load.pool, kRaceTableBytes));
    loading_screen_close();
    // The sky behind the scene: the loading picture's sky, left of the bar.
    const int32_t sky = g_load.loading_picture[kPictureHeaderSize + kSkySample.y * kLoadingPictureWidth + kSkySample.x];
    // The records are the current track's best lap and best total, taken from the first entry of
    // each list.
    const auto& records = g_load.settings.best_times[static_cast<size_t>(g_load.track)];
    race_frame_start(world, records[kBestLap].times[0], records[kBestTotal].times[0]);
    RaceEffectSettings effects;
    effects.skid_marks = g_load.settings.skid_marks != 0;
    effects.smoke = g_load.settings.smoke != 0;
    effects.resolution = g_load.settings.resolution;
    effects.palette = palette_rgb();
    race_effects_start(world, effects);
    race_notices_install(world);
    world.race.views = g_load.views;
    race_keys_reset();
    // The results setup uses the settings' own track number.
    race_results_race_setup(world, g_load.settings.track);
    world.flags.paused = 0;  // a race left from the pause menu starts the next one running
    RaceDisplayInputs display;
    for (size_t i = 0; i < display.panel_pictures.size(); ++i) {
        display.panel_pictures[i] = g_load.panel_pictures[i].bytes;
    }
    display.car_plates = g_load.car_plates.bytes;
    display.fonts = g_load.fonts;
    display.resolution = g_load.settings.resolution;
    display.view_shrink = g_load.settings.view_shrink;
    // If the display cannot start, racing stays false, so the race frames never run and the close
    // path skips results and ghost saving.
    if (!race_display_start(world, display)) {
        return;
    }
    // The palette is set again after the display starts.
    if (const uint8_t* rgb = palette_rgb()) {
        display_set_palette(rgb);
    }
    race_view_start(RaceViewInputs{g_load.colour_table, sky, g_load.car_objects.data(), start_light_handle()});
    start_race(world);
    g_load.racing = true;
}

void race_save_on_close(RaceWorld& world) {
    if (!g_load.loaded) {
        return;
    }
    // Works on a copy, so g_load.settings stays as loaded until race_release.
    SettingsBlock block = g_load.settings;
    // Results and display settings are taken only from a race that ran; the ghost likewise is
    // saved only then.
    if (g_load.racing) {
        race_results_settle(world, block);
        take_display_settings(block);
    }
    if (!settings_save(block)) {
        log_line("Could not write %s as the game closed\n", kSettingsFile);
    }
    if (g_load.racing) {
        save_ghost(world);
    }
}

void race_release(RaceWorld& world) {
    if (!g_load.loaded) {
        return;
    }
    present_black();
    music_stop();
    race_view_stop();
    // The engine's tables are reset before the engine is released, so nothing keeps pointers into
    // the pool that is freed below.
    if (g_load.engine_started) {
        set_transparent_table(nullptr);
        set_translucent_table(nullptr);
        set_shade_table(identity_shade_table());
        engine_release();
        g_load.engine_started = false;
    }
    // Here the results settle into g_load.settings itself, which write_settings then shuffles and
    // saves.
    race_results_settle(world, g_load.settings);
    // The settings first: a ghost that cannot be written costs no records.
    write_settings(world);
    save_ghost(world);
    world.ghost = GhostState{};
    FreeRouteGates(world);
    track_geometry_release(world.track);
    // The cars, loose objects, notices and sounds are cleared while the pool they point into still
    // exists.
    world.cars = RaceCars{};
    world.loose = LooseObjects{};
    race_car_voices_set(nullptr);
    world.notices = RaceNotices{};
    race_sounds_release();
    race_display_stop();
    if (g_load.loading_picture != nullptr) {
        // The loading picture came from engine_load_file, so it is returned to the default pool
        // rather than the race pool.
        pool_free_block(kDefaultPool, g_load.loading_picture);
    }
    for (int32_t font : g_load.fonts) {
        if (font >= 0) {
            font_unload(font);
        }
    }
    ClearTextureAnimations();
    save_race_settings(g_load.settings);
    present_black();
    // The pool is freed only after everything that pointed into it has been cleared.
    pool_free(g_load.pool);
    loading_screen_close();
    // Resetting g_load and clearing the game error let the next race load from the start.
    g_load = RaceLoad{};
    game_error_clear();
}

int32_t race_level_trigger_action(RaceWorld& world, int32_t car) {
    // Gives the trigger logic the level's object handles and animation positions.
    return trigger_action(world, car, {&g_load.level_objects.handles, g_load.positions.words, g_load.positions.count});
}

bool race_wear_car_mesh(RaceWorld& world, int32_t car, bool flattened) {
    // Refuses cars outside 0 to kMaxCars - 1, and any call while nothing is loaded.
    if (!g_load.loaded || car < 0 || car >= kMaxCars) {
        return false;
    }
    return wear_car_mesh(world, car, g_load.car_objects[static_cast<size_t>(car)].body, flattened);
}

bool race_loaded() { return g_load.loaded; }

void race_animate_objects() {
    // Does nothing unless a race is loaded.
    if (g_load.loaded) {
        AnimTick(g_load.positions.words, g_load.positions.count, g_load.level_objects.handles,
                 g_load.animation_move_reported);
    }
}

}  // namespace zv
