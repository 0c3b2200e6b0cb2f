/*
 * Renders one car model from generated car files into an 8-bit palette-indexed picture through the
 * engine renderer, and writes such a picture out as an image. `render_car` collects the shapes'
 * word arrays and builds the shade, colour-level, panel and transparent tables from the palette,
 * each in a 64 KiB-aligned buffer. It then starts the engine and world, places one object per
 * shape at a fixed point, aims the camera from the view, and renders. The table pointers are
 * cleared and the engine released before the buffers are freed on return. `save_png` writes a PPM
 * and runs an external converter to scale it.
 */
#include "datagen/car_render.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "datagen/pictures/colour_tables.h"
#include "engine/camera.h"
#include "engine/car_layout.h"
#include "engine/objects.h"
#include "engine/render.h"
#include "engine/texture_levels.h"
#include "engine/world.h"

namespace zv::test {
namespace {

// Memory from std::aligned_alloc has to be released with std::free.
struct AlignedFree {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Aligned = std::unique_ptr<uint8_t, AlignedFree>;

// The size is rounded up to a multiple of 65536, since aligned_alloc requires the size to be a
// multiple of the alignment: 70000 bytes become 131072. Bytes past the copy are left as allocated.
Aligned aligned_copy(const std::vector<uint8_t>& bytes) {
    const size_t size = (bytes.size() + 65535) / 65536 * 65536;
    Aligned out(static_cast<uint8_t*>(std::aligned_alloc(65536, size)));
    std::copy(bytes.begin(), bytes.end(), out.get());
    return out;
}

// Copies `counted_words` ints of the mesh starting at the shape's offset.
std::vector<int32_t> shape_words(const datagen::CarFiles& f, const datagen::CarShapeInfo& s) {
    const auto begin = f.mesh.begin() + s.offset;
    return std::vector<int32_t>(begin, begin + s.counted_words);
}

}  // namespace

CarPicture render_car(const datagen::CarFiles& files, int32_t model, bool menu, const CarView& view,
                      const std::vector<uint8_t>& palette, int32_t width, int32_t height) {
    // Every pixel starts as palette index 1, which forms the background.
    CarPicture out{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, 1)};
    // Shapes: the body, then each wheel with its pivot added as the car set-up does.
    std::vector<std::vector<int32_t>> shapes;
    if (menu) {
        shapes.push_back(shape_words(files, *files.find(menu_car_kind(model))));
    } else {
        const datagen::CarShapeInfo& body = *files.find(car_body_kind(model));
        shapes.push_back(shape_words(files, body));
        for (int32_t w = 0; w < kCarWheelCount; ++w) {
            const datagen::CarShapeInfo& wheel = *files.find(car_wheel_kind(model, w));
            std::vector<int32_t> words = shape_words(files, wheel);
            // words[0] counts vertices, each three words from index 2; the wheel's pivot minus the
            // body's shifts x and z, so wheel.x 120 with body.x 20 moves every x by 100.
            for (int32_t v = 0; v < words[0]; ++v) {
                words[static_cast<size_t>(2 + 3 * v)] += wheel.x - body.x;
                words[static_cast<size_t>(4 + 3 * v)] += wheel.z - body.z;
            }
            shapes.push_back(std::move(words));
        }
    }
    const datagen::Bytes shade_bytes = datagen::make_shade_table(palette);
    const datagen::Bytes level_bytes = datagen::make_colour_level_table(palette);
    const datagen::Bytes pan_bytes = datagen::make_panel_table(palette);
    const Aligned shade = aligned_copy(shade_bytes);
    const Aligned colour_level = aligned_copy(level_bytes);
    const Aligned translucent = aligned_copy(pan_bytes);
    // A zeroed 64 KiB buffer that `build_transparent_table` fills.
    const Aligned transparent = aligned_copy(std::vector<uint8_t>(65536));
    const Aligned pages = aligned_copy(files.texels);
    build_transparent_table(transparent.get());

    CameraContext* camera = engine_init();
    world_objects_init(51200, 51200, 1500);
    set_shade_table(shade.get());
    set_transparent_table(transparent.get());
    set_translucent_table(translucent.get());
    build_texture_levels(1, pages.get(), 0, 64, 64, static_cast<int32_t>(files.texels.size() / 256), nullptr, nullptr);
    render_target_size(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    view_set_projection(width, height);

    // The midpoint of the 51200 by 51200 world given to `world_objects_init`.
    const int32_t cx = 25600, cz = 25600;
    const int32_t car_y = menu ? 0 : kCarRideHeight;
    std::vector<ObjectHandle> handles(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
        ObjectHandle& h = handles[i];
        h.x = cx;
        h.y = car_y;
        h.z = cz;
        h.b = 900;  // the car drives along +z of the world
        object_create(&h, shapes[i].data(), 1, 100, 0, -1, 0);
        KX_PLACEOBJECT(&h);
    }
    // Bearing 0 puts the camera behind the car (at -z), 900 on its right (-x is the car's right
    // when it drives along +z).
    const double a = view.bearing * M_PI / 1800.0;
    camera->look_at = 0;
    camera->x = cx - std::sin(a) * view.distance;
    camera->z = cz - std::cos(a) * view.distance;
    camera->y = car_y + view.height;
    // Folds bearings down to -3600 into [0, 3600): -900 becomes 2700.
    camera->heading = std::fmod(view.bearing + 3600.0, 3600.0);
    // Pitches toward a point 25 above the car's base: a view height of 25 gives pitch 0.
    camera->pitch = std::atan2(view.height - 25, view.distance) * 1800.0 / M_PI;
    camera->roll = 0;

    ViewRecord record;
    record.target = out.pixels.data();
    record.target2 = out.pixels.data();
    record.colour_level = colour_level.get();
    record.x1 = width - 1;
    record.y1 = height - 1;
    render_view(&record);
    draw_view(&record, false);
    engine_release();
    // Cleared here because the tables' buffers are freed when this function returns.
    set_shade_table(nullptr);
    set_transparent_table(nullptr);
    set_translucent_table(nullptr);
    return out;
}

// Each pixel is written as its palette's RGB triple, so the palette needs three bytes for every
// index the picture uses.
void save_png(const CarPicture& picture, const std::vector<uint8_t>& palette, const std::string& path, int zoom) {
    const std::string ppm = path + ".ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
        for (uint8_t p : picture.pixels) {
            out.write(reinterpret_cast<const char*>(&palette[3 * static_cast<size_t>(p)]), 3);
        }
    }
    // A zoom of 3 scales to 300%; both paths are wrapped in single quotes for the shell.
    const std::string cmd = "/usr/bin/convert '" + ppm + "' -scale " + std::to_string(zoom * 100) + "% '" + path + "'";
    // The PPM is removed only when the conversion succeeds.
    if (std::system(cmd.c_str()) == 0) {
        std::filesystem::remove(ppm);
    }
}

}  // namespace zv::test
