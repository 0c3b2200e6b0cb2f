// render_view + draw_view of a race-like scene: a road with terrain on both sides, houses,
// crossed-quad trees and a backdrop, all textured, seen from a chase camera.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "engine/camera.h"
#include "engine/objects.h"
#include "engine/render.h"
#include "engine/texture_levels.h"
#include "engine/world.h"
#include "platform/random.h"

namespace {

// Every object is placed relative to this point in x and z; world_objects_init gets 51200, twice
// this value.
constexpr int32_t kCentre = 25600;
// Each page is 65536 bytes, 256 x 256 texels, as the u and v fields of the fill loop show.
constexpr int32_t kPages = 4;

zv::RandomGenerator g_random(12345);
// RaceScene reseeds the generator, so every scene gets the same sizes and positions.
int32_t next_random(int32_t range) { return g_random.next() % range; }

// Builds the flat list of words a shape is made from: vertex count, face count, three words per
// vertex, then eleven words per face.
class Mesh {
public:
    int32_t vertex(int32_t x, int32_t y, int32_t z) {
        words_.insert(words_.end(), {x, y, z});
        // Returns the new vertex's index, counting from 0, for use in triangle.
        return vertex_count_++;
    }
    void triangle(int32_t a, int32_t b, int32_t c, std::array<int32_t, 6> uv, int32_t page) {
        // A face holds three vertex indices, six texture coordinates and the page shifted up by 16
        // bits.
        faces_.insert(faces_.end(), {17, a, b, c, uv[0], uv[1], uv[2], uv[3], uv[4], uv[5], page * 65536});
        ++face_count_;
    }
    // Two triangles over a quad given round its edge; the page is mapped whole.
    void quad(int32_t a, int32_t b, int32_t c, int32_t d, int32_t page) {
        // The two triangles share the diagonal a-c; corners a, b, c and d take the texture corners
        // (0,0), (t,0), (t,t) and (0,t).
        constexpr int32_t t = 255 * 256;
        triangle(a, b, c, {0, 0, t, 0, t, t}, page);
        triangle(a, c, d, {0, 0, t, t, 0, t}, page);
    }
    std::vector<int32_t> words() const {
        // The counts go ahead of the vertex and face words; the Mesh itself is left unchanged.
        std::vector<int32_t> w{vertex_count_, face_count_};
        w.insert(w.end(), words_.begin(), words_.end());
        w.insert(w.end(), faces_.begin(), faces_.end());
        return w;
    }

private:
    std::vector<int32_t> words_;
    std::vector<int32_t> faces_;
    int32_t vertex_count_ = 0;
    int32_t face_count_ = 0;
};

// A lying grid of nx x nz cells over width x depth, from z = 0.
Mesh ground(int32_t width, int32_t depth, int32_t nx, int32_t nz, int32_t page) {
    Mesh m;
    std::vector<int32_t> v;
    for (int32_t i = 0; i <= nx; ++i) {
        for (int32_t j = 0; j <= nz; ++j) {
            v.push_back(m.vertex(-width / 2 + width * i / nx, 0, depth * j / nz));
        }
    }
    // Vertices are stored column by column: with nx = 8 and nz = 4 there are 45 vertices, 32 quads
    // and 64 triangles, and a width of 800 puts a column every 100 from -400 to 400.
    auto at = [&](int32_t i, int32_t j) { return v[static_cast<size_t>(i * (nz + 1) + j)]; };
    for (int32_t i = 0; i < nx; ++i) {
        for (int32_t j = 0; j < nz; ++j) {
            m.quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), page);
        }
    }
    return m;
}

// A box standing on the ground, faces outward.
Mesh house(int32_t hx, int32_t hy, int32_t hz, int32_t page) {
    Mesh m;
    int32_t v[8];
    for (int32_t i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the sign of x, y and z, so the box is centred on its origin
        // with half-extents hx, hy and hz.
        v[i] = m.vertex(i & 1 ? hx : -hx, i & 2 ? hy : -hy, i & 4 ? hz : -hz);
    }
    const int32_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads) {
        m.quad(v[q[0]], v[q[1]], v[q[2]], v[q[3]], page);
    }
    return m;
}

// Two crossed upright quads, seen from both sides.
Mesh tree(int32_t size, int32_t page) {
    Mesh m;
    const int32_t a = m.vertex(-size, -2 * size, 0), b = m.vertex(size, -2 * size, 0);
    const int32_t c = m.vertex(size, 0, 0), d = m.vertex(-size, 0, 0);
    const int32_t e = m.vertex(0, -2 * size, -size), f = m.vertex(0, -2 * size, size);
    const int32_t g = m.vertex(0, 0, size), h = m.vertex(0, 0, -size);
    m.quad(a, b, c, d, page);
    // Each plane is added a second time with its corners in reverse order, so it also faces the
    // other way.
    m.quad(b, a, d, c, page);
    m.quad(e, f, g, h, page);
    m.quad(f, e, h, g, page);
    return m;
}

// An upright panel facing the camera, its lower edge on the ground.
Mesh panel(int32_t half_width, int32_t height, int32_t page) {
    Mesh m;
    const int32_t a = m.vertex(-half_width, -height, 0), b = m.vertex(half_width, -height, 0);
    const int32_t c = m.vertex(half_width, 0, 0), d = m.vertex(-half_width, 0, 0);
    // These are the same two triangles and texture corners that quad(a, b, c, d) would add.
    m.triangle(a, b, c, {0, 0, 255 * 256, 0, 255 * 256, 255 * 256}, page);
    m.triangle(a, c, d, {0, 0, 255 * 256, 255 * 256, 0, 255 * 256}, page);
    return m;
}

struct Projection {
    int32_t focal_x, focal_y, near;
};

// The race's projection values per display size.
Projection race_projection(int32_t width) {
    // For example 800 gives 550/550/10, 640 gives 425/425/10, and 320 falls through to 200/164/25.
    if (width >= 800) {
        return {550, 550, 10};
    }
    return width >= 640 ? Projection{425, 425, 10} : Projection{200, 164, 25};
}

struct RaceScene {
    RaceScene(int32_t width, int32_t height, bool perspective) : target(static_cast<size_t>(width) * height) {
        g_random.seed(12345);
        camera = zv::engine_init();
        zv::world_objects_init(51200, 51200, 1500);
        // aligned_alloc needs the size to be a multiple of the alignment; kPages * 65536 is.
        pages = static_cast<uint8_t*>(std::aligned_alloc(65536, kPages * 65536));
        for (int32_t i = 0; i < kPages * 65536; ++i) {
            const int32_t u = i & 255, v = (i >> 8) & 255, page = i >> 16;
            // Page p's colours start at 16 + 48p; the largest value, on page 3, is 16 + 144 + 35 +
            // 4 = 199, which fits in a byte.
            pages[i] = static_cast<uint8_t>(16 + page * 48 + ((u >> 4) ^ (v >> 4)) % 8 * 5 + (u * v >> 12) % 5);
        }
        zv::build_texture_levels(0, pages, 0, 64, 64, kPages * 256, nullptr, nullptr);
        for (int32_t c = 0; c < 256; ++c) {
            // Only the first entry of each 256-byte row is set, mapping c to c; the rest stay
            // zero.
            colour_level[static_cast<size_t>(c) * 256] = static_cast<uint8_t>(c);
        }

        // Fourteen strips of depth 300 cover z from 0 to 4200; the 800-wide road spans x -400 to
        // 400, and the 1400-wide side terrain, centred at 1100 and -1100, spans 400 to 1800 on
        // each side, meeting the road edges.
        for (int32_t k = 0; k < 14; ++k) {
            add(ground(800, 300, 8, 4, 0), 0, 0, 300 * k);
            add(ground(1400, 300, 8, 4, 1), -1100, 0, 300 * k);
            add(ground(1400, 300, 8, 4, 1), 1100, 0, 300 * k);
        }
        for (int32_t k = 0; k < 110; ++k) {
            const int32_t hy = 100 + next_random(200);
            // Odd k go to the positive side and even k to the negative one, and each house is
            // placed 36 further along z than the one before, plus a random step.
            const int32_t side = k % 2 ? 1 : -1;
            add(house(60 + next_random(60), hy, 60 + next_random(60), 2), side * (550 + next_random(700)), hy,
                200 + 36 * k + next_random(30));
        }
        for (int32_t k = 0; k < 150; ++k) {
            const int32_t side = k % 2 ? 1 : -1;
            add(tree(50 + next_random(50), 3), side * (450 + next_random(900)), 0, 100 + 28 * k + next_random(30));
        }
        for (int32_t k = -2; k < 2; ++k) {
            // k runs from -2 to 1, so the centres are -3600, -1200, 1200 and 3600; at 2400 wide
            // each, the panels together cover -4800 to 4800 at z 4300, just past the ground's end
            // at 4200.
            add(panel(1200, 1600, 3), 2400 * k + 1200, 0, 4300);
        }

        camera->look_at = 0;
        camera->x = kCentre;
        camera->y = 160;
        // The camera stands 160 up and 150 before the first ground strip, on the road's centre
        // line.
        camera->z = kCentre - 150;
        camera->pitch = 60;
        camera->heading = 0;
        camera->perspective = perspective ? 1 : 0;
        const Projection p = race_projection(width);
        camera->focal_x = p.focal_x;
        camera->focal_y = p.focal_y;
        camera->near = p.near;
        camera->centre_x = width / 2;
        camera->centre_y = height / 2;
        zv::render_target_size(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        view.target = target.data();
        view.target2 = target.data();
        view.colour_level = colour_level.data();
        // These are the last pixel column and row, so a 320-wide view gets x1 = 319.
        view.x1 = width - 1;
        view.y1 = height - 1;
    }
    ~RaceScene() {
        zv::engine_release();
        std::free(pages);
    }

    void add(const Mesh& mesh, int32_t x, int32_t y, int32_t z) {
        // Deques keep existing elements in place on push_back and emplace_back, so the shape words
        // and the handle given to object_create stay valid as later objects are added.
        shapes.push_back(mesh.words());
        zv::ObjectHandle& h = handles.emplace_back();
        h.x = kCentre + x;
        h.y = y;
        h.z = kCentre + z;
        zv::object_create(&h, shapes.back().data(), 0, 0, 0, -1, 0);
        zv::KX_PLACEOBJECT(&h);
    }

    void frame() {
        zv::render_view(&view);
        zv::draw_view(&view, false);
    }

    // Pixels written per view pixel: each command drawn alone into a cleared target.
    double overdraw() {
        // This first frame fills draw_list, a null-terminated list, which is then replayed one
        // command at a time.
        frame();
        int64_t written = 0;
        for (zv::DrawCommand** p = view.draw_list; *p != nullptr; ++p) {
            zv::DrawCommand* one[] = {*p, nullptr};
            zv::ViewRecord single = view;
            single.draw_list = one;
            std::fill(target.begin(), target.end(), 0);
            zv::draw_view(&single, false);
            for (uint8_t px : target) {
                // Only non-zero pixels are counted, and the target is cleared to 0 before each
                // command; a result of 2.0 means each view pixel is written twice on average.
                written += px != 0;
            }
        }
        return static_cast<double>(written) / static_cast<double>(target.size());
    }

    zv::CameraContext* camera = nullptr;
    zv::ViewRecord view;
    std::vector<uint8_t> target;
    std::array<uint8_t, 65536> colour_level{};
    uint8_t* pages = nullptr;
    std::deque<std::vector<int32_t>> shapes;
    std::deque<zv::ObjectHandle> handles;
};

void BM_RenderRaceView(benchmark::State& state) {
    const auto width = static_cast<int32_t>(state.range(0));
    const auto height = static_cast<int32_t>(state.range(1));
    RaceScene scene(width, height, state.range(2) != 0);
    // This runs before the timing loop, so its extra draws are not timed; the first timed frame
    // redraws the target it leaves behind.
    const double overdraw = scene.overdraw();
    for (auto _ : state) {
        scene.frame();
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // These counters are read after the last timed frame.
    state.counters["objects"] = scene.camera->visible_count;
    state.counters["triangles"] = scene.camera->command_count;
    state.counters["overdraw"] = overdraw;
    // The third argument chooses perspective or affine mapping in the camera.
    state.SetLabel(state.range(2) ? "perspective" : "affine");
}
BENCHMARK(BM_RenderRaceView)
    ->Args({320, 200, 0})
    ->Args({320, 200, 1})
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({800, 600, 0})
    ->Args({800, 600, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
