/*
 * Builds a small software-rendered world for engine tests and lets a test render it, checksum the
 * result or save it as a picture. The constructor must run first: it starts the engine and the
 * object world, fills a 256-colour palette and the shade, colour-level and translucency tables,
 * draws two texture pages, hands the tables to the engine and points the view at the target
 * buffer. Tests then add shapes and objects, aim the camera with look and call render. Shapes and
 * object handles sit in deques, so pointers already given to the engine stay valid as more are
 * added. The destructor releases the engine and clears the table pointers it was given.
 */
#include "engine/scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/inverse_palette.h"
#include "platform/crc32.h"

namespace zv::test {
namespace {

int hue_of(int c) { return c >> 4; }
int bright_of(int c) { return c & 15; }

// Hue 0 is a grey ramp. Hues 1 to 15 are spread over the six HSV sectors and scaled by brightness.
// For example, c = 0x4F has hue 4, so h = 1.2, x = 0.8 and the sector is 1, giving RGB (204, 255,
// 0).
std::array<uint8_t, 768> make_palette() {
    std::array<uint8_t, 768> p{};
    for (int c = 0; c < 256; ++c) {
        const double value = bright_of(c) / 15.0;
        double r = value, g = value, b = value;
        if (hue_of(c) > 0) {
            const double h = (hue_of(c) - 1) / 15.0 * 6.0;
            const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
            const int sector = static_cast<int>(h);
            const double rgb[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
            r = value * rgb[sector][0];
            g = value * rgb[sector][1];
            b = value * rgb[sector][2];
        }
        p[3 * c] = static_cast<uint8_t>(std::lround(r * 255));
        p[3 * c + 1] = static_cast<uint8_t>(std::lround(g * 255));
        p[3 * c + 2] = static_cast<uint8_t>(std::lround(b * 255));
    }
    return p;
}


// Integer scaling of brightness. colour(3, 15) at level 128 gives 15 * 127 / 255 = 7, so the
// result is colour(3, 7). Level 0 keeps the colour and level 255 takes brightness to 0.
uint8_t darken(int c, int level) { return colour(hue_of(c), bright_of(c) * (255 - level) / 255); }

}  // namespace

Scene::Scene(int32_t w, int32_t h, bool levels)
    : width(w),
      height(h),
      target(static_cast<size_t>(w) * h),
      pages(aligned_bytes(kPages * 65536)),
      shade(aligned_bytes(65536)),
      colour_level(aligned_bytes(65536)),
      transparent(aligned_bytes(65536)),
      translucent(aligned_bytes(65536)),
      palette(make_palette()) {
    camera = engine_init();
    EXPECT_NE(camera, nullptr);
    EXPECT_EQ(world_objects_init(51200, 51200, 1500), 0);
    for (int l = 0; l < 256; ++l) {
        for (int c = 0; c < 256; ++c) {
            // The shade table is indexed [level][colour] and colour_level is indexed
            // [colour][level], with the same values in both.
            shade.get()[l * 256 + c] = darken(c, l);
            colour_level.get()[c * 256 + l] = darken(c, l);
            // Row 0 passes the colour through. Any other row keeps the row's hue and averages
            // brightness: l = colour(5, 10) over brightness 3 gives colour(5, 6).
            translucent.get()[l * 256 + c] =
                l == 0 ? static_cast<uint8_t>(c) : colour(hue_of(l), (bright_of(l) + bright_of(c)) / 2);
        }
    }
    build_transparent_table(transparent.get());
    set_shade_table(shade.get());
    set_transparent_table(transparent.get());
    set_translucent_table(translucent.get());

    // Page 0: a checker of 32-texel squares, brighter to the right, with a white top row and left
    // column so the orientation shows. Page 1: a shade-level disc (tile 0) and a coloured disc
    // (tile 1) for billboards.
    uint8_t* page = pages.get();
    for (int v = 0; v < 256; ++v) {
        for (int u = 0; u < 256; ++u) {
            uint8_t t = colour(((u >> 5) ^ (v >> 5)) & 1 ? 3 : 9, 5 + (u >> 5));
            if (u == 0 || v == 0) {
                t = colour(0, 15);
            }
            page[v * 256 + u] = t;
            // Taking u & 63 repeats the disc centre every 64 columns, but only the first two tiles
            // (u < 128, v < 64) are filled. Everything else on page 1 stays 0.
            const int du = (u & 63) - 32;
            const int dv = v - 32;
            const bool inside = v < 64 && du * du + dv * dv < 30 * 30;
            uint8_t s = 0;
            if (inside && u < 64) {
                // The shade level falls from 200 at the centre to 21 at the rim (d² = 899).
                s = static_cast<uint8_t>(200 - (du * du + dv * dv) / 5);
            } else if (inside && u < 128) {
                // The brightness falls from 15 at the centre to 3 at the rim (899 / 70 = 12).
                s = colour(12, 15 - (du * du + dv * dv) / 70);
            }
            page[65536 + v * 256 + u] = s;
        }
    }
    if (levels) {
        std::vector<uint8_t> inverse(kInversePaletteSize);
        compute_inverse_palette(palette.data(), inverse.data());
        // With levels on, filtered levels are built through the inverse palette. Without them, no
        // tables are passed.
        EXPECT_EQ(build_texture_levels(0, pages.get(), 3, 64, 64, kPages * 256, inverse.data(), palette.data()), 0);
    } else {
        EXPECT_EQ(build_texture_levels(0, pages.get(), 0, 64, 64, kPages * 256, nullptr, nullptr), 0);
    }
    render_target_size(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    view_set_projection(w, h);
    view.target = target.data();
    view.target2 = target.data();
    view.colour_level = colour_level.get();
    view.x0 = 0;
    view.y0 = 0;
    // View bounds are inclusive, hence w - 1 and h - 1.
    view.x1 = w - 1;
    view.y1 = h - 1;
}

Scene::~Scene() {
    engine_release();
    // The destructor body runs before the member buffers are freed, so the engine stops pointing
    // at them before they go away.
    set_shade_table(nullptr);
    set_transparent_table(nullptr);
    set_translucent_table(nullptr);
}

int32_t* Scene::add_shape(const ShapeBuilder& b) {
    shapes_.push_back(b.words());
    // Deque growth never moves the stored vectors, so this data pointer lives as long as the
    // Scene.
    return shapes_.back().data();
}

ObjectHandle& Scene::add_object(int32_t* shape, int32_t x, int32_t y, int32_t z, int16_t priority,
                                int32_t texture_set, std::array<int32_t, 3> angles) {
    ObjectHandle& h = handles_.emplace_back();
    h.x = x;
    h.y = y;
    h.z = z;
    h.a = angles[0];
    h.b = angles[1];
    h.c = angles[2];
    // The handle's address is passed to the engine, which is why handles_ is a deque.
    EXPECT_EQ(object_create(&h, shape, texture_set, priority, 0, -1, 0), 0);
    EXPECT_EQ(KX_PLACEOBJECT(&h), 0);
    return h;
}

void Scene::look(double x, double y, double z, double pitch, double heading, double roll) {
    camera->look_at = 0;
    camera->x = x;
    camera->y = y;
    camera->z = z;
    camera->pitch = pitch;
    camera->heading = heading;
    camera->roll = roll;
}

DrawCommand** Scene::render(uint8_t background) {
    // The target is cleared on every call, so crc reflects only this frame's drawing.
    std::fill(target.begin(), target.end(), background);
    DrawCommand** list = render_view(&view);
    draw_view(&view, false);
    return list;
}

int32_t Scene::command_count() const { return camera->command_count; }

// The checksum is over the palette indices, not over RGB.
uint32_t Scene::crc() const { return crc32_of(target.data(), target.size()); }

void Scene::save_png(const std::string& path) const {
    const std::string ppm = path + ".ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (uint8_t p : target) {
            out.write(reinterpret_cast<const char*>(&palette[3 * static_cast<size_t>(p)]), 3);
        }
    }
    const std::string cmd = "/usr/bin/convert '" + ppm + "' '" + path + "'";
    // A nonzero exit status fails the test and shows the command.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::filesystem::remove(ppm);
}

std::vector<const DrawCommand*> draw_list_commands(DrawCommand** list) {
    std::vector<const DrawCommand*> out;
    // A null list gives an empty vector. Reading stops at the first null entry.
    for (DrawCommand** p = list; p != nullptr && *p != nullptr; ++p) {
        out.push_back(*p);
    }
    return out;
}

}  // namespace zv::test
