/*
 * Reads a car's three data files back from a written data root and checks them: placements and
 * mesh as little-endian 32-bit words, texels as raw bytes. read_car_files either records one
 * whole-file problem and stops, or walks each placement to its shape in the mesh, collecting
 * per-shape problems while still keeping one CarShapeInfo per placement. check_car_files turns
 * those findings, plus a size check of the texel file, into Problems, and check_car_texels checks
 * which colours the texels use.
 */
#include "datagen/cars/car_files.h"

#include <algorithm>

#include "datagen/pictures/palette_design.h"
#include "engine/car_layout.h"
#include "platform/le_bytes.h"

namespace zv::datagen {
namespace {

// Legacy paths separate folders with backslashes and the data tree with forward slashes, so "a\b"
// becomes "a/b".
std::string tree_path(const char* legacy) {
    std::string p = legacy;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

bool read_words(const std::filesystem::path& root, const std::string& path, std::vector<int32_t>& words,
                std::string& problem) {
    const Bytes b = read_data_file(root, path);
    // An unreadable file reads as empty, so this one check reports it as missing.
    if (b.empty() || b.size() % 4 != 0) {
        problem = path + ": missing or not a whole number of words (" + std::to_string(b.size()) + " bytes)";
        return false;
    }
    words.resize(b.size() / 4);
    for (size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<int32_t>(read_le32(b.data() + 4 * i));
    }
    return true;
}

// Accepts the codes 17, 18, 19, 21, 22 and 23 only.
bool is_triangle_code(int32_t code) { return code >= 17 && code <= 23 && code != 20; }

}  // namespace

const CarShapeInfo* CarFiles::find(int32_t kind) const {
    const CarShapeInfo* found = nullptr;
    // Scanning goes on after a match, so the last placement of the kind wins.
    for (const CarShapeInfo& s : shapes) {
        if (s.kind == kind) {
            found = &s;
        }
    }
    return found;
}

bool shade_level_shared(int level) {
    return level < pal::kShadeFogFirst || level > pal::kShadeFogLast;
}

CarFiles read_car_files(const std::filesystem::path& root, const char* plc, const char* msh, const char* tex) {
    CarFiles f;
    f.plc_path = tree_path(plc);
    f.msh_path = tree_path(msh);
    f.tex_path = tree_path(tex);
    if (!read_words(root, f.plc_path, f.placements, f.problem) || !read_words(root, f.msh_path, f.mesh, f.problem)) {
        return f;
    }
    f.texels = read_data_file(root, f.tex_path);
    // The placement file is a count followed by five words per placement (mesh offset, kind, x, y,
    // z); three placements need 16 words. The count is 64-bit so count * 5 cannot overflow.
    const int64_t count = f.placements[0];
    if (count < 0 || count * 5 + 1 != static_cast<int64_t>(f.placements.size())) {
        f.problem = f.plc_path + ": " + std::to_string(count) + " placements in " +
                    std::to_string(f.placements.size()) + " words";
        return f;
    }
    const int64_t mesh_words = static_cast<int64_t>(f.mesh.size());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t* p = &f.placements[1 + 5 * static_cast<size_t>(i)];
        CarShapeInfo s{p[1], p[0], p[2], p[3], p[4], 0, 0, 0};
        const std::string where = f.msh_path + ": shape of placement " + std::to_string(i) + " (kind " +
                                  std::to_string(s.kind) + ")";
        // The two header words (vertex and face count) must lie inside the mesh; a shape failing
        // this is still appended with zero counts so shapes stays one per placement.
        if (s.offset < 0 || s.offset + 2 > mesh_words) {
            f.shape_problems.push_back(where + " starts outside the file");
            f.shapes.push_back(s);
            continue;
        }
        s.vertex_count = f.mesh[static_cast<size_t>(s.offset)];
        s.face_count = f.mesh[static_cast<size_t>(s.offset) + 1];
        // Example: 4 vertices and 2 faces take 2 + 12 + 22 = 36 words.
        s.counted_words = 2 + 3 * s.vertex_count + 11 * s.face_count;
        if (s.vertex_count < 0 || s.face_count < 0 || s.offset + static_cast<int64_t>(s.counted_words) > mesh_words) {
            f.shape_problems.push_back(where + ": " + std::to_string(s.vertex_count) + " vertices and " +
                                       std::to_string(s.face_count) + " faces run past the end");
            f.shapes.push_back(s);
            continue;
        }
        // Faces follow the three-word vertices; each is eleven words: a code in its low byte,
        // three vertex numbers, six texture coordinates and a texture byte offset.
        const int32_t* face = &f.mesh[static_cast<size_t>(s.offset) + 2 + 3 * static_cast<size_t>(s.vertex_count)];
        for (int32_t k = 0; k < s.face_count; ++k, face += 11) {
            const std::string fw = where + " face " + std::to_string(k);
            if (!is_triangle_code(face[0] & 0xFF)) {
                f.shape_problems.push_back(fw + ": code " + std::to_string(face[0] & 0xFF) + " is not a textured triangle");
                // Stops at the first face with another code, since the words after it cannot be
                // read as faces.
                break;
            }
            for (int v = 1; v <= 3; ++v) {
                if (face[v] < 0 || face[v] >= s.vertex_count) {
                    f.shape_problems.push_back(fw + ": vertex " + std::to_string(face[v]));
                }
            }
            for (int t = 4; t <= 9; ++t) {
                // Coordinates count 256 per texel as car_models writes them, so a 256-texel page
                // never needs more than 0xFFFF.
                if (face[t] < 0 || face[t] > 0xFFFF) {
                    f.shape_problems.push_back(fw + ": texture coordinate " + std::to_string(face[t]));
                }
            }
            // The offset must start a whole page, and the whole page must fit inside the texel
            // file.
            if (face[10] < 0 || face[10] % kCarTexturePageBytes != 0 ||
                static_cast<size_t>(face[10]) + kCarTexturePageBytes > f.texels.size()) {
                f.shape_problems.push_back(fw + ": texture offset " + std::to_string(face[10]));
            }
        }
        f.shapes.push_back(s);
    }
    return f;
}

void check_car_files(const CarFiles& files, int32_t texture_pages, Problems& problems) {
    // A whole-file problem leaves the other fields partly filled, so it is the only thing
    // reported.
    if (!files.problem.empty()) {
        problems.add(files.problem);
        return;
    }
    // The texel file must hold exactly texture_pages pages, no more and no fewer.
    if (files.texels.size() != static_cast<size_t>(texture_pages) * kCarTexturePageBytes) {
        problems.add(files.tex_path + ": " + std::to_string(files.texels.size()) + " bytes, not " +
                     std::to_string(texture_pages) + " pages");
    }
    for (const std::string& p : files.shape_problems) {
        problems.add(p);
    }
}

void check_car_texels(const CarFiles& files, Problems& problems) {
    const TexRect m = kMastPicture;
    for (size_t i = 0; i < files.texels.size(); ++i) {
        const int c = files.texels[i];
        // Texels are read as 256-wide rows wrapping every 256 rows; the mast picture is checked
        // only in the first page, which car_texture_pages fills with the shared page.
        const int x = static_cast<int>(i % 256), y = static_cast<int>((i / 256) % 256);
        const bool mast = i < kCarTexturePageBytes && x >= m.left && x <= m.right && y >= m.top && y <= m.bottom;
        const bool ok = mast ? shade_level_shared(c) : (c == 0 || c >= 0x80);
        if (!ok) {
            problems.add(files.tex_path + ": texel " + std::to_string(i) + " holds " + std::to_string(c) +
                         (mast ? ", a fog level" : ", a colour that changes with the level palette"));
            // Only the first offending texel is reported.
            return;
        }
    }
}

}  // namespace zv::datagen
