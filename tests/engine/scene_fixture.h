#pragma once

// A small 3D world made in the test: tables, a texture set, shapes built word by word and a
// target buffer, with a palette so that pictures can be looked at.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/objects.h"
#include "engine/render.h"
#include "engine/texture_levels.h"
#include "engine/world.h"

namespace zv::test {

// Colours are 16 hues x 16 brightnesses: index = hue * 16 + brightness.
inline constexpr uint8_t colour(int hue, int bright) { return static_cast<uint8_t>(hue * 16 + bright); }

class ShapeBuilder {
public:
    int32_t vertex(int32_t x, int32_t y, int32_t z) {
        vertices_.push_back({x, y, z});
        return static_cast<int32_t>(vertices_.size() - 1);
    }
    void face(std::initializer_list<int32_t> words) {
        faces_.insert(faces_.end(), words);
        ++face_count_;
    }
    // A textured triangle (code 17-19, 21-23) with u, v in whole texels.
    void textured(int32_t code, int32_t a, int32_t b, int32_t c, std::array<int32_t, 6> uv, int32_t page = 0) {
        face({code, a, b, c, uv[0] * 256, uv[1] * 256, uv[2] * 256, uv[3] * 256, uv[4] * 256, uv[5] * 256,
              page * 65536});
    }
    std::vector<int32_t> words() const {
        std::vector<int32_t> w{static_cast<int32_t>(vertices_.size()), face_count_};
        for (const std::array<int32_t, 3>& v : vertices_) {
            w.insert(w.end(), v.begin(), v.end());
        }
        w.insert(w.end(), faces_.begin(), faces_.end());
        return w;
    }

private:
    std::vector<std::array<int32_t, 3>> vertices_;
    std::vector<int32_t> faces_;
    int32_t face_count_ = 0;
};

struct AlignedFree {
    void operator()(uint8_t* p) const { std::free(p); }
};
using AlignedBytes = std::unique_ptr<uint8_t, AlignedFree>;

inline AlignedBytes aligned_bytes(size_t bytes) {
    return AlignedBytes(static_cast<uint8_t*>(std::aligned_alloc(65536, (bytes + 65535) / 65536 * 65536)));
}

class Scene {
public:
    static constexpr int32_t kPages = 2;
    static constexpr int32_t kCentre = 25600;

    Scene(int32_t width, int32_t height, bool levels = false);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int32_t* add_shape(const ShapeBuilder& b);
    ObjectHandle& add_object(int32_t* shape, int32_t x, int32_t y, int32_t z, int16_t priority = 0,
                             int32_t texture_set = 0, std::array<int32_t, 3> angles = {0, 0, 0});
    // Camera at (x, y, z) of the world, looking with the given angles; look-at off.
    void look(double x, double y, double z, double pitch, double heading, double roll = 0.0);
    // render_view, then draw_view into the target (cleared to `background` first).
    DrawCommand** render(uint8_t background = colour(0, 2));
    int32_t command_count() const;
    uint32_t crc() const;
    void save_png(const std::string& path) const;

    int32_t width;
    int32_t height;
    CameraContext* camera = nullptr;
    ViewRecord view;
    std::vector<uint8_t> target;
    AlignedBytes pages;
    AlignedBytes shade;
    AlignedBytes colour_level;
    AlignedBytes transparent;
    AlignedBytes translucent;
    std::array<uint8_t, 768> palette{};

private:
    std::deque<std::vector<int32_t>> shapes_;
    std::deque<ObjectHandle> handles_;
};

// Commands of the last draw list, in order.
std::vector<const DrawCommand*> draw_list_commands(DrawCommand** list);

}  // namespace zv::test
