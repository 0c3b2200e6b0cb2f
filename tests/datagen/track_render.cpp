/*
 * Renders a generated level through the engine's own renderer so its look can be tested and saved
 * as pictures. The TrackWorld constructor builds the palette, shade, colour-level, transparency
 * and panel tables and the texture pages into 64 KiB-aligned buffers. It hands them to the engine
 * and places every object listed in the level's placement file. draw points the engine camera at a
 * view and renders into a buffer of palette indices, which save_track_png expands to RGB. The
 * destructor releases the engine and clears the table pointers before the buffers are freed.
 */
#include "datagen/track_render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>

#include <stb/stb_image_write.h>

#include "datagen/pictures/colour_tables.h"
#include "datagen/tracks/level_looks.h"
#include "datagen/pictures/palette_design.h"
#include "engine/camera.h"
#include "engine/objects.h"
#include "engine/render.h"
#include "engine/texture_levels.h"
#include "engine/world.h"
#include "game_facts.h"

namespace zv::test {
namespace {

// Memory from std::aligned_alloc is released with std::free, so the owning pointer uses this
// deleter.
struct AlignedFree {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Aligned = std::unique_ptr<uint8_t, AlignedFree>;

Aligned aligned_copy(const std::vector<uint8_t>& bytes) {
    // Rounds up to a whole number of 64 KiB blocks, with at least one block: 70000 bytes become
    // 131072, and the tail past the copied bytes stays zero.
    const size_t size = std::max<size_t>(65536, (bytes.size() + 65535) / 65536 * 65536);
    Aligned out(static_cast<uint8_t*>(std::aligned_alloc(65536, size)));
    std::fill_n(out.get(), size, 0);
    std::copy(bytes.begin(), bytes.end(), out.get());
    return out;
}

std::vector<int32_t> words_of(const datagen::Bytes& b) {
    std::vector<int32_t> w(b.size() / 4);
    for (size_t i = 0; i < w.size(); ++i) {
        // The top byte is widened to unsigned before shifting by 24, so the shift never reaches
        // the sign bit of an int. Any trailing bytes short of a full word are dropped.
        w[i] = static_cast<int32_t>(b[4 * i] | (b[4 * i + 1] << 8) | (b[4 * i + 2] << 16) |
                                    (static_cast<uint32_t>(b[4 * i + 3]) << 24));
    }
    return w;
}

}  // namespace

TrackCamera fixed_camera_view(int track, int camera) {
    // Each track has three fixed cameras stored in a row. The angles go from radians to tenths of
    // a degree, so pi/2 becomes 900.
    const FixedCamera& f = kFixedCameras.at(static_cast<size_t>(track * 3 + camera));
    constexpr double kTenths = 1800.0 / 3.14159265358979323846;
    return {f.x, f.y, f.z, f.pitch * kTenths, f.heading * kTenths};
}

// The engine receives raw pointers into these buffers, so they live until the destructor. The
// deque keeps each handle's address fixed as more are appended.
struct TrackWorld::Impl {
    std::vector<int32_t> msh;
    std::deque<ObjectHandle> handles;
    Aligned pages, shade, colour_level, transparent, translucent;
};

TrackWorld::TrackWorld(int level, const datagen::track::LevelFiles& files, bool tile_colours) : impl_(new Impl) {
    palette_ = datagen::pal::level_palette(level);
    const datagen::Bytes shade = datagen::make_shade_table(palette_);
    datagen::Bytes pages = datagen::level_texture_pages(level);
    // Paints every tile in one flat colour equal to its index plus one, so a picture shows which
    // tile each surface uses; texture pages are 256 bytes wide.
    if (tile_colours) {
        for (int t = 0; t < static_cast<int>(datagen::Tile::Count); ++t) {
            const datagen::TileOrigin o = datagen::tile_origin(static_cast<datagen::Tile>(t));
            for (int y = 0; y < datagen::kTileSize; ++y) {
                std::fill_n(pages.begin() + static_cast<ptrdiff_t>(o.page) * datagen::kTexturePageBytes +
                                (o.y + y) * 256 + o.x,
                            datagen::kTileSize, static_cast<uint8_t>(t + 1));
            }
        }
    }
    // The sky is the colour a third of the way along the sky ramp, and it fills every pixel the
    // renderer leaves untouched.
    sky_ = static_cast<uint8_t>(datagen::pal::kRampSky.at(datagen::pal::kRampSky.count / 3));
    impl_->pages = aligned_copy(pages);
    impl_->shade = aligned_copy(shade);
    impl_->colour_level = aligned_copy(datagen::colour_level_table_from_shade(shade));
    impl_->translucent = aligned_copy(datagen::make_panel_table(palette_, shade));
    // A zeroed 64 KiB buffer that build_transparent_table then fills in place.
    impl_->transparent = aligned_copy(std::vector<uint8_t>(65536));
    build_transparent_table(impl_->transparent.get());

    engine_init();
    world_objects_init(51200, 51200, 1500);
    set_shade_table(impl_->shade.get());
    set_transparent_table(impl_->transparent.get());
    set_translucent_table(impl_->translucent.get());
    build_texture_levels(0, impl_->pages.get(), 0, 64, 64, static_cast<int32_t>(pages.size() / 256), nullptr,
                         nullptr);

    impl_->msh = words_of(files.msh);
    // The placement data holds a count followed by five words per object: a word offset into msh,
    // a packed word with the kind in its low 12 bits and a further 4-bit field above them, then x,
    // y and z.
    const std::vector<int32_t> plc = words_of(files.plc);
    // Two passes as the race's world build: kinds below 100 first.
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < plc[0]; ++i) {
            const int32_t* e = &plc[1 + 5 * static_cast<size_t>(i)];
            const int32_t kind = e[1] & 0xFFF;
            // Pass 0 places only kinds below 100 and pass 1 places the rest.
            if ((kind < 100) != (pass == 0)) {
                continue;
            }
            ObjectHandle& h = impl_->handles.emplace_back();
            // Only x and z are shifted by the world origin; y is used as stored.
            h.x = e[2] + datagen::track::kWorldOrigin;
            h.y = e[3];
            h.z = e[4] + datagen::track::kWorldOrigin;
            object_create(&h, &impl_->msh[static_cast<size_t>(e[0])], 0, static_cast<int16_t>(kind), 0, -1,
                          static_cast<int16_t>((e[1] >> 12) & 15));
            KX_PLACEOBJECT(&h);
        }
    }
}

TrackWorld::~TrackWorld() {
    // The table pointers are cleared before impl_ frees the buffers they point into.
    engine_release();
    set_shade_table(nullptr);
    set_transparent_table(nullptr);
    set_translucent_table(nullptr);
    delete impl_;
}

TrackPicture TrackWorld::draw(const TrackCamera& view, int32_t width, int32_t height) const {
    // Every pixel starts as sky, so anything not drawn keeps the sky colour.
    TrackPicture out{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, sky_)};
    CameraContext* camera = engine_camera();
    render_target_size(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    view_set_projection(width, height);
    // The race's projection for its display modes.
    if (width == 320 && height == 200) {
        camera->focal_x = 200, camera->focal_y = 164, camera->near = 25;
    } else if (width == 640 && height == 480) {
        camera->focal_x = 425, camera->focal_y = 425, camera->near = 10;
    }
    camera->look_at = 0;
    camera->x = view.x;
    camera->y = view.y;
    camera->z = view.z;
    camera->pitch = view.pitch;
    // Wraps the heading into 0 to 3600 tenths: -900 becomes 2700.
    camera->heading = std::fmod(view.heading + 3600.0, 3600.0);
    camera->roll = 0;
    ViewRecord record;
    record.target = out.pixels.data();
    record.target2 = out.pixels.data();
    record.colour_level = impl_->colour_level.get();
    record.x1 = width - 1;
    record.y1 = height - 1;
    render_view(&record);
    draw_view(&record, false);
    return out;
}

void save_track_png(const TrackPicture& picture, const std::vector<uint8_t>& palette, const std::string& path) {
    std::vector<uint8_t> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (uint8_t p : picture.pixels) {
        // Each palette index expands to three bytes taken from palette[3 * index].
        rgb.insert(rgb.end(), &palette[3 * size_t{p}], &palette[3 * size_t{p}] + 3);
    }
    stbi_write_png(path.c_str(), picture.width, picture.height, 3, rgb.data(), picture.width * 3);
}

}  // namespace zv::test
