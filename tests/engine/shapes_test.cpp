/*
 * Tests the checks on word-array shape and placement files and the helpers that decode them.
 * face_code, face_material and face_length split face words. shape_check and placements_check walk
 * the arrays against their bounds and report problems as text. The _or_exit variants end the
 * process with code 1, naming the file. words_in_place reads a byte buffer as little-endian 32-bit
 * words.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/placements.h"
#include "engine/shapes.h"
#include "engine/word_array.h"

namespace zv {
namespace {

// Three vertices, a flat face and a textured face (on page 1, material 0x4D).
std::vector<int32_t> good_shape() {
    // The layout is 2 count words, then 9 vertex coordinates, then a 5-word flat face (code 15,
    // three vertices, colour 7), then an 11-word textured face. That makes 27 words.
    return {3, 2,                                           // counts
            0, 0, 0, 100, 0, 0, 0, 100, 0,                  // vertices
            15, 0, 1, 2, 7,                                 // flat
            (0x4D << 16) | 18, 0, 2, 1, 0, 0, 0, 0, 0, 0, 65536};  // textured, page 1
}

TEST(Shapes, FaceCodeAndMaterialComeFromTheCodeWord) {
    // 0x1200 sits between the code byte and the material and is ignored. The material is the top
    // 16 bits read unsigned, so 0xFFFF0011 gives 0xFFFF, not -1.
    const int32_t word = (0x4D << 16) | 0x1200 | 22;
    EXPECT_EQ(face_code(word), 22);
    EXPECT_EQ(face_material(word), 0x4D);
    EXPECT_EQ(face_material(static_cast<int32_t>(0xFFFF0011u)), 0xFFFF);
    EXPECT_EQ(face_length(17), 11);
    EXPECT_EQ(face_length(20), 5);
    EXPECT_EQ(face_length(14), 0) << "end code";
}

TEST(Shapes, CheckFindsWhatWouldBeReadPastTheEnd) {
    const int64_t two_pages = 2 * 65536;
    struct Case {
        const char* what;
        std::vector<int32_t> words;
        int64_t texture_bytes;
        const char* problem;  // null: the shape is good
    };
    // A texture size of -1 means the set is unknown, so page offsets go unchecked. With 65536
    // bytes, the page-1 offset of 65536 is one past the end.
    std::vector<Case> cases = {
        {"good", good_shape(), two_pages, nullptr},
        {"texture set not known", good_shape(), -1, nullptr},
        {"page past the set", good_shape(), 65536, "texture offset 65536 outside its 65536-byte texture set"},
        {"end code stops early", {1, 9, 0, 0, 0, 0}, 0, nullptr},
        {"unknown code", {1, 1, 0, 0, 0, 24}, 0, "unknown code 24"},
        {"vertex number too big", {1, 1, 0, 0, 0, 2, 1, 9}, 0, "names vertex 1 of 1"},
        {"negative vertex number", {1, 1, 0, 0, 0, 11, 0, -1, 5}, 0, "names vertex -1 of 1"},
        {"vertices past the end", {4, 0, 0, 0, 0}, 0, "its 4 vertices run past the end"},
        {"face past the end", {1, 1, 0, 0, 0, 15, 0, 0}, 0, "face 0 (code 15) runs past the end"},
        {"more faces than words", {1, 2, 0, 0, 0, 1, 0, 3}, 0, "face 1 starts past the end"},
        {"negative count", {-1, 0}, 0, "has -1 vertices"},
        {"no room for the counts", {1}, 0, "starts past the end"},
    };
    // Checked where it starts, inside a larger array.
    for (const Case& c : cases) {
        // Two filler words come first and the check starts at word 2, so offsets are relative to
        // the shape while the bound is the whole array.
        std::vector<int32_t> words{99, 99};
        words.insert(words.end(), c.words.begin(), c.words.end());
        std::string problem;
        const bool ok = shape_check(words.data(), words.size(), 2, c.texture_bytes, &problem);
        EXPECT_EQ(ok, c.problem == nullptr) << c.what << ": " << problem;
        if (c.problem != nullptr) {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        }
    }
    // Five words end inside the vertices, which need 2 + 9 = 11 words. A null problem pointer is
    // accepted.
    EXPECT_FALSE(shape_check(good_shape().data(), 5, 0, -1, nullptr)) << "a cut-off array";
}

TEST(Shapes, BadShapeEndsTheProgramNamingTheFile) {
    const std::vector<int32_t> words{1, 1, 0, 0, 0, 2, 3, 0};
    // The exit runs in a death-test child. The stderr pattern needs both the file name and the
    // problem text.
    EXPECT_EXIT(check_shape_or_exit("LEVELS\\CANADA\\CANADA.MSH", words.data(), words.size(), 0, -1),
                ::testing::ExitedWithCode(1), "CANADA.MSH.*names vertex 3 of 1");
}

TEST(Placements, EveryPlacementNeedsAGoodShapeInsideTheMeshFile) {
    std::vector<int32_t> mesh{7};  // the first shape starts at word 1
    const std::vector<int32_t> shape = good_shape();
    mesh.insert(mesh.end(), shape.begin(), shape.end());
    // There are 2 placements of 5 words each: shape offset, kind, x, y, z.
    const std::vector<int32_t> placements{2, 1, 10, -5, 3, 7, 1, 150, 0, 0, 0};
    std::string problem;
    EXPECT_TRUE(placements_check(placements.data(), placements.size(), mesh.data(), mesh.size(), 2 * 65536, &problem))
        << problem;
    const Placement p = placement_at(placements.data(), 0);
    EXPECT_EQ(p.kind, 10);
    int32_t x = 0, y = 0, z = 0;
    placement_world_position(p, &x, &y, &z);
    // x and z get kCentre = 25600 added (-5 becomes 25595, 7 becomes 25607), while y stays 3.
    EXPECT_EQ(x, 25595);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(z, 25607);

    std::vector<int32_t> bad = placements;
    // Three placements would need 15 words, but only 10 follow the count.
    bad[0] = 3;
    EXPECT_FALSE(placements_check(bad.data(), bad.size(), mesh.data(), mesh.size(), -1, &problem));
    EXPECT_NE(problem.find("3 placements do not fit"), std::string::npos) << problem;
    bad = placements;
    // An offset equal to the mesh word count starts past the end.
    bad[6] = static_cast<int32_t>(mesh.size());
    EXPECT_FALSE(placements_check(bad.data(), bad.size(), mesh.data(), mesh.size(), -1, &problem));
    EXPECT_NE(problem.find("placement 1 (kind 150)"), std::string::npos) << problem;
    bad[6] = -1;
    EXPECT_FALSE(placements_check(bad.data(), bad.size(), mesh.data(), mesh.size(), -1, &problem));
    EXPECT_EXIT(check_placements_or_exit("A.PLC", bad.data(), bad.size(), "A.MSH", mesh.data(), mesh.size(), -1),
                ::testing::ExitedWithCode(1), "A.PLC with A.MSH: placement 1");
}

TEST(WordArray, LittleEndianWordsInPlace) {
    alignas(4) uint8_t bytes[8] = {0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0xFF, 0xFF};
    size_t count = 0;
    const int32_t* words = words_in_place(bytes, sizeof bytes, &count);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(count, 2u);
    // Bytes 01 02 03 04 read little-endian give 0x04030201. FE FF FF FF gives -2.
    EXPECT_EQ(words[0], 0x04030201);
    EXPECT_EQ(words[1], -2);
    EXPECT_EQ(words_in_place(bytes, 7, &count), nullptr) << "not whole words";
}

}  // namespace
}  // namespace zv
