/*
 * Builds a separate small 3D world holding one object per menu car model and renders one car at a
 * time into a rectangle of the 320 x 200 menu frame. Loading reads the placement, mesh and texture
 * files into a pool, checks them, starts the engine, builds the texture set and the transparent
 * table, then measures and creates each car object at the scene centre. Drawing turns the chosen
 * object, places the camera from the model's measured reach, renders into a work buffer and copies
 * or marks the rectangle. All of this lives in one file-scope scene, so load, draw and release act
 * on shared engine state and the load must succeed before any draw shows a car.
 */
#include "frontend/menus/menu_car_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "display/scene_capture.h"
#include "engine/camera.h"
#include "engine/frame_buffer.h"
#include "engine/objects.h"
#include "engine/placements.h"
#include "engine/render.h"
#include "engine/shapes.h"
#include "engine/texture_levels.h"
#include "engine/textures.h"
#include "engine/visibility.h"
#include "engine/word_array.h"
#include "engine/world.h"
#include "loading/race_files.h"
#include "loading/texture_block.h"
#include "platform/log.h"
#include "platform/pool.h"

namespace zv {
namespace {

constexpr int32_t kFrameWidth = 320;
constexpr int32_t kFrameHeight = 200;
constexpr int32_t kSceneCentre = kMenuSceneSize / 2;
// Farther than this the camera would leave the small world; the focal length shrinks instead.
constexpr double kMaxCameraDistance = 900.0;
// A model reaching farther than this from its centre is not a car: refused, so the projection
// stays well inside 32-bit arithmetic.
constexpr double kMaxModelReach = 4000.0;
// Extra pixels on each side of the car's rectangle beyond its projected radius.
constexpr int32_t kRectMargin = 3;

// A model is drawn only when present is set; models past the placement count, empty or too large
// stay absent.
struct CarModel {
    bool present = false;
    ObjectHandle handle;
    double centre_height = 0.0;  // of the model's vertical middle above the object's position
    double reach = 0.0;          // farthest vertex from that middle
};

// Single scene shared by every function below; release returns it to this default state.
struct MenuCarScene {
    bool loaded = false;
    bool engine_started = false;  // the engine's tables are this scene's
    int32_t pool = -1;            // the scene's files
    std::array<CarModel, kMenuCarModels> models{};
    // Scratch target the car is rendered into, sized per draw to the clipped rectangle.
    std::vector<uint8_t> work;
};

MenuCarScene g_scene;

void free_files() {
    if (g_scene.pool >= 0) {
        pool_free(g_scene.pool);
        g_scene.pool = -1;
    }
}

// Logs the reason and releases everything already built, so a failure part way through leaves no
// pool, engine or models behind.
bool refuse(const char* file, const std::string& problem) {
    log_line("Menu cars not shown: %s %s\n", file, problem.c_str());
    menu_car_scene_release();
    return false;
}

// The vertical middle of the shape and the reach of its vertices from there.
void measure(const int32_t* shape, CarModel& model) {
    // Vertices are stored as x, y, z triples, hence the stride of 3.
    const int32_t nv = shape_vertex_count(shape);
    const int32_t* v = shape_vertices(shape);
    double top = 0.0;
    double bottom = 0.0;
    for (int32_t i = 0; i < nv; ++i) {
        // The first vertex seeds both bounds, so a shape whose y values are all positive still
        // gets its true minimum rather than 0.
        top = i == 0 ? v[3 * i + 1] : std::min(top, static_cast<double>(v[3 * i + 1]));
        bottom = i == 0 ? v[3 * i + 1] : std::max(bottom, static_cast<double>(v[3 * i + 1]));
    }
    const double middle = (top + bottom) / 2.0;  // shape y grows downward
    double reach = 0.0;
    for (int32_t i = 0; i < nv; ++i) {
        const double x = v[3 * i];
        const double y = v[3 * i + 1] - middle;
        const double z = v[3 * i + 2];
        reach = std::max(reach, std::sqrt(x * x + y * y + z * z));
    }
    // Negated because y grows downward: a shape spanning y from -120 to 0 has middle -60 and so
    // stands 60 units above its position.
    model.centre_height = -middle;
    model.reach = reach;
}

}  // namespace

// Starts with a release so a repeated load never stacks a second pool or engine on the first.
bool menu_car_scene_load() {
    menu_car_scene_release();
    g_scene.pool = pool_create("MENUCARS");
    if (g_scene.pool < 0) {
        return refuse("the 3D engine", "has no pool for its files");
    }
    WordFile placement_file;
    WordFile mesh_file;
    for (auto [path, file] : {std::pair{kMenuCarPlacementFile, &placement_file}, std::pair{kMenuCarMeshFile, &mesh_file}}) {
        const FileRead read = read_words_into_pool(g_scene.pool, path, file);
        if (read != FileRead::kOk || file->count == 0) {
            return refuse(path, read == FileRead::kNotWords ? "is not a whole number of 32-bit words"
                                                            : "is missing or empty");
        }
    }
    TextureBlock textures;
    std::string problem;
    const std::string texture_files[] = {kMenuCarTextureFile};
    if (!load_texture_block(g_scene.pool, texture_files, &textures, &problem)) {
        return refuse(kMenuCarTextureFile, "could not be read");
    }
    int32_t* placements = placement_file.words;
    int32_t* mesh = mesh_file.words;
    // The files are checked against each other before the engine starts, so a bad set is refused
    // without touching the engine's tables.
    if (!placements_check(placements, placement_file.count, mesh, mesh_file.count,
                          texture_block_file_bytes(textures, 0), &problem)) {
        return refuse(kMenuCarPlacementFile, "with " + std::string(kMenuCarMeshFile) + ": " + problem);
    }
    // Recorded at once so that a refusal after this point still releases the engine.
    g_scene.engine_started = engine_init() != nullptr;
    if (!g_scene.engine_started ||
        world_objects_init(kMenuSceneSize, kMenuSceneSize, kMenuSceneObjects) != 0) {
        return refuse("the 3D engine", "could not be started");
    }
    if (!build_block_texture_sets(textures, 0, nullptr, nullptr)) {
        return refuse(kMenuCarTextureFile, "could not be made a texture set");
    }
    auto* transparent = static_cast<uint8_t*>(engine_alloc(256 * 256, 65536));
    if (transparent == nullptr) {
        return refuse("the 3D engine", "has no room for its tables");
    }
    build_transparent_table(transparent);
    set_transparent_table(transparent);

    // Placements beyond the number of models are ignored; fewer leave the later models absent.
    const int32_t count = std::min(placement_count(placements), kMenuCarModels);
    if (count < kMenuCarModels) {
        log_line("%s holds %d car models; cars %d to %d have none\n", kMenuCarPlacementFile, count, count,
                 kMenuCarModels - 1);
    }
    for (int32_t i = 0; i < count; ++i) {
        CarModel& model = g_scene.models[static_cast<size_t>(i)];
        int32_t* shape = mesh + placement_at(placements, i).shape_offset;
        measure(shape, model);
        // An oversized or empty model is skipped, not refused: the other cars are still shown.
        if (shape_vertex_count(shape) == 0 || model.reach > kMaxModelReach) {
            log_line("%s: car model %d is empty or too large to show\n", kMenuCarMeshFile, i);
            continue;
        }
        model.handle = ObjectHandle{};
        model.handle.x = kSceneCentre;
        model.handle.z = kSceneCentre;
        // A failed object creation refuses the whole scene, dropping the cars already created too.
        if (object_create(&model.handle, shape, 0, 0, static_cast<int16_t>(i), -1, 0) != 0) {
            return refuse("the 3D engine", "has no object left for a car");
        }
        model.present = true;
    }
    // Set only after every step succeeded, which is what menu_car_has_model checks first.
    g_scene.loaded = true;
    return true;
}

void menu_car_scene_release() {
    if (g_scene.engine_started) {
        // The table is engine memory, so its pointer is cleared before the engine frees it.
        set_transparent_table(nullptr);
        engine_release();
        g_scene.engine_started = false;
    }
    free_files();
    g_scene.models = {};
    g_scene.loaded = false;
}

bool menu_car_scene_loaded() { return g_scene.loaded; }

bool menu_car_has_model(int32_t car) {
    return g_scene.loaded && car >= 0 && car < kMenuCarModels && g_scene.models[static_cast<size_t>(car)].present;
}

// A negative or NaN scale fails the scale test and draws nothing.
void menu_car_draw(uint8_t* frame, int32_t car, int32_t angle, int32_t x, int32_t y, double scale) {
    if (frame == nullptr || !menu_car_has_model(car) || !(scale > 0.0)) {
        return;
    }
    CarModel& model = g_scene.models[static_cast<size_t>(car)];
    // The car's rectangle, cut to the frame; the camera's axis stays on the car's centre.
    const int32_t half = static_cast<int32_t>(std::ceil(kMenuCarRadius * scale)) + kRectMargin;
    const int32_t x0 = std::max(x - half, 0);
    const int32_t y0 = std::max(y - half, 0);
    const int32_t x1 = std::min(x + half, kFrameWidth - 1);
    const int32_t y1 = std::min(y + half, kFrameHeight - 1);
    if (x1 < x0 || y1 < y0) {
        return;
    }
    const int32_t w = x1 - x0 + 1;
    const int32_t h = y1 - y0 + 1;
    // Cleared to colour 0 each draw, which the copy below treats as see-through.
    g_scene.work.assign(static_cast<size_t>(w) * h, 0);

    ObjectHandle& handle = model.handle;
    // Normalises any angle into 0 ... 3599, so -50 becomes 3550.
    handle.b = ((angle % 3600) + 3600) % 3600;
    KX_MOVEOBJECT(&handle);
    KX_PLACEOBJECT(&handle);

    // Far enough that the car's reach projects to kMenuCarRadius x scale pixels.
    const double wanted = std::max(model.reach, 1.0) * 253.0 / kMenuCarRadius;
    const double distance = std::min(wanted, kMaxCameraDistance);
    // When the camera is held at 900, the focal length shrinks instead: a reach of 200 wants
    // 1405.6, so focal is scale x 0.64 and the reach still projects to 36 x scale pixels.
    const double focal = scale * distance / wanted;
    const double pitch = kMenuCarPitch * std::numbers::pi / 1800.0;
    CameraContext& cam = *engine_camera();
    cam.look_at = 0;
    cam.select = 1;
    cam.transform = 1;
    cam.faces = 1;
    cam.sort = 1;
    cam.perspective = 1;
    cam.mirror = 1.0;
    cam.pitch = kMenuCarPitch;
    cam.heading = 0.0;
    cam.roll = 0.0;
    cam.x = kSceneCentre;
    // The camera sits above and behind the car's middle on a 15 degree slope (150 tenths), at the
    // chosen distance.
    cam.y = model.centre_height + distance * std::sin(pitch);
    cam.z = kSceneCentre - distance * std::cos(pitch);
    cam.focal_x = static_cast<int32_t>(253.0 * focal);
    cam.focal_y = static_cast<int32_t>(207.0 * focal);
    cam.near = 24;
    // Measured from the clipped corner, so a car cut at the frame edge keeps its centre where
    // asked instead of shifting into the rectangle.
    cam.centre_x = x - x0;
    cam.centre_y = y - y0;
    cam.cell_radius = 0;

    // The renderer's target size and view group are global; they are saved here and restored after
    // the draw so the race views are not left with the car's rectangle.
    const int32_t saved_pitch = render_target_pitch();
    const int32_t saved_height = render_target_height();
    const int32_t saved_group = current_view_group();
    render_target_size(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    set_view_group(0);
    ViewRecord view;
    view.target = g_scene.work.data();
    view.target2 = g_scene.work.data();
    view.colour_level = identity_shade_table();
    view.x0 = 0;
    view.y0 = 0;
    view.x1 = w - 1;
    view.y1 = h - 1;

    // The offset is set only around render_view and put back to zero straight after it.
    scene_set_view_offset(x0, y0);
    render_view(&view);
    scene_set_view_offset(0, 0);
    if (gpu_scene_active()) {
        draw_view(&view, true);
        mark_scene_rect(frame, kFrameWidth, x0, y0, x1, y1);
    } else {
        draw_view(&view, false);
        for (int32_t row = 0; row < h; ++row) {
            const uint8_t* src = g_scene.work.data() + static_cast<ptrdiff_t>(row) * w;
            uint8_t* out = frame + static_cast<ptrdiff_t>(y0 + row) * kFrameWidth + x0;
            for (int32_t col = 0; col < w; ++col) {
                if (src[col] != 0) {
                    out[col] = src[col];
                }
            }
        }
        // Marked as the race views are, so that the comparison mode sees the menu car too.
        mark_scene_rect(frame, kFrameWidth, x0, y0, x1, y1);
    }
    // Every model stands at the same scene centre, so the car is hidden again once drawn.
    KX_HIDEOBJECT(&handle);
    set_view_group(saved_group);
    // Restored only when a real size had been set before.
    if (saved_pitch > 0 && saved_height > 0) {
        render_target_size(static_cast<uint32_t>(saved_pitch), static_cast<uint32_t>(saved_height));
    }
}

}  // namespace zv
