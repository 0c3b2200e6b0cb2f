// The race cars (CARS\CARS.PLC, .MSH, .TEX) and the menu's turning cars (menucar.plc, .msh,
// .tex), and their checks.
#include <algorithm>
#include <string>

#include "datagen/cars/car_models.h"
#include "datagen/cars/car_files.h"
#include "datagen/generators.h"

namespace zv::datagen {
namespace {

// Race wheels stay within their word limit with ten sides; the menu shows its cars large.
constexpr int32_t kRaceWheelSides = 10;
// make_car_model builds each wheel prism from this count, so menu wheels come out rounder than the
// ten-sided race wheels.
constexpr int32_t kMenuWheelSides = 14;
// Models lie side by side in the placement file, this far apart (only the pivots count).
constexpr int32_t kModelSpacing = 400;

// Turns backslash-separated legacy names into the '/' form DataTree paths use, keeping the letter
// case: A\B.PLC becomes A/B.PLC.
std::string tree_path(const char* legacy) {
    std::string p = legacy;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

// Each word becomes four little-endian bytes through put_u32; the unsigned cast keeps the
// two's-complement bits of negative coordinates.
Bytes word_bytes(const std::vector<int32_t>& words) {
    Bytes out;
    for (int32_t w : words) {
        put_u32(out, static_cast<uint32_t>(w));
    }
    return out;
}

// One entry of the placement file: a kind code and a position, plus the shape's own words that go
// into the mesh file.
struct PlacedShape {
    int32_t kind;
    std::array<int32_t, 3> position;
    std::vector<int32_t> words;
};

// Writes the shapes one after another into a mesh file and their placements into a placement file.
void add_shape_files(DataTree& tree, const char* plc, const char* msh, const std::vector<PlacedShape>& shapes) {
    // The placement file starts with the shape count and then holds five words per shape: the
    // shape's word offset into the mesh file, its kind, and x, y, z.
    std::vector<int32_t> mesh;
    std::vector<int32_t> placements{static_cast<int32_t>(shapes.size())};
    for (const PlacedShape& s : shapes) {
        // The offset is taken before this shape's words are appended, so it counts the words of
        // all earlier shapes: three shapes of 100, 40 and 40 words get offsets 0, 100 and 140.
        placements.insert(placements.end(),
                          {static_cast<int32_t>(mesh.size()), s.kind, s.position[0], s.position[1], s.position[2]});
        mesh.insert(mesh.end(), s.words.begin(), s.words.end());
    }
    // Both files are only added to the tree; DataTree::add throws if either path was added before.
    tree.add(tree_path(plc), word_bytes(placements));
    tree.add(tree_path(msh), word_bytes(mesh));
}

}  // namespace

// Each model becomes kCarWheelCount + 1 placed shapes: its body at x = m * kModelSpacing, then
// each wheel at that x plus its pivot's x, with the pivot's second value as z. Model 2's body
// therefore sits at x = 800.
void build_cars(DataTree& tree) {
    std::vector<PlacedShape> shapes;
    for (int32_t m = 0; m < kCarModelCount; ++m) {
        const CarModel car = make_car_model(m, kRaceWheelSides);
        const int32_t x = m * kModelSpacing;
        shapes.push_back({car_body_kind(m), {x, 0, 0}, car.body.words()});
        for (int32_t w = 0; w < kCarWheelCount; ++w) {
            const auto& pivot = car.pivots[static_cast<size_t>(w)];
            shapes.push_back({car_wheel_kind(m, w), {x + pivot[0], 0, pivot[1]}, car.wheels[static_cast<size_t>(w)].words()});
        }
    }
    add_shape_files(tree, kCarPlacementFile, kCarMeshFile, shapes);
    // Race cars and menu cars are painted with the same pages from car_texture_pages.
    tree.add(tree_path(kCarTextureFile), car_texture_pages());
}

// Unlike the race file, each model here is merged into a single shape placed at the origin under
// its menu kind, so body and wheels cannot move apart.
void build_menu_cars(DataTree& tree) {
    std::vector<PlacedShape> shapes;
    for (int32_t m = 0; m < kCarModelCount; ++m) {
        const CarModel car = make_car_model(m, kMenuWheelSides);
        // One shape with the ground at y = 0.
        MeshShape whole;
        // The body and every wheel are shifted by the same -kCarRideHeight, and since y points
        // downward this puts the ground at y = 0. Wheels are also moved to their pivots, because
        // their vertices are built around their own pivot.
        whole.append(car.body, 0, -kCarRideHeight, 0);
        for (int32_t w = 0; w < kCarWheelCount; ++w) {
            const auto& pivot = car.pivots[static_cast<size_t>(w)];
            whole.append(car.wheels[static_cast<size_t>(w)], pivot[0], -kCarRideHeight, pivot[1]);
        }
        shapes.push_back({menu_car_kind(m), {0, 0, 0}, whole.words()});
    }
    add_shape_files(tree, kMenuCarPlacementFile, kMenuCarMeshFile, shapes);
    tree.add(tree_path(kMenuCarTextureFile), car_texture_pages());
}

// Reads the three race-car files back and runs the shared file checks. Then, for each model, it
// checks that a body and every wheel are placed and that each stays within its counted-word limit.
// The texels are checked last.
void validate_cars(const std::filesystem::path& root, Problems& problems) {
    const CarFiles files = read_car_files(root, kCarPlacementFile, kCarMeshFile, kCarTextureFile);
    check_car_files(files, kCarTexturePages, problems);
    // When reading left a problem, the model and texel checks are skipped.
    if (!files.problem.empty()) {
        return;
    }
    for (int32_t m = 0; m < kCarModelCount; ++m) {
        const std::string model = std::string(kCarPlacementFile) + ": car model " + std::to_string(m);
        const CarShapeInfo* body = files.find(car_body_kind(m));
        if (body == nullptr) {
            problems.add(model + " has no body placement");
        } else if (body->counted_words > kCarBodyShapeWordLimit) {
            problems.add(model + ": body of " + std::to_string(body->counted_words) + " counted words");
        }
        for (int32_t w = 0; w < kCarWheelCount; ++w) {
            const CarShapeInfo* wheel = files.find(car_wheel_kind(m, w));
            if (wheel == nullptr) {
                problems.add(model + " has no wheel " + std::to_string(w));
            } else if (wheel->counted_words > kWheelShapeWordLimit) {
                problems.add(model + ": wheel " + std::to_string(w) + " of " + std::to_string(wheel->counted_words) +
                             " counted words");
            }
        }
    }
    check_car_texels(files, problems);
}

// The menu file holds one merged shape per model, so only the presence of each placement is
// checked here, with no word limits.
void validate_menu_cars(const std::filesystem::path& root, Problems& problems) {
    const CarFiles files = read_car_files(root, kMenuCarPlacementFile, kMenuCarMeshFile, kMenuCarTextureFile);
    check_car_files(files, kCarTexturePages, problems);
    if (!files.problem.empty()) {
        return;
    }
    for (int32_t m = 0; m < kCarModelCount; ++m) {
        if (files.find(menu_car_kind(m)) == nullptr) {
            problems.add(std::string(kMenuCarPlacementFile) + ": no placement for car model " + std::to_string(m));
        }
    }
    check_car_texels(files, problems);
}

}  // namespace zv::datagen
