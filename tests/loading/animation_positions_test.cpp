/*
 * Tests the check and conversion of animation position words. The words start with a head holding
 * one record offset per placed object, or -1 for an object with no animation. Each record holds a
 * frame count, a current frame and six words per frame, and the first three words of a frame are
 * positions. The check must pass before the conversion runs, and when it refuses a file it writes
 * the problem into a text.
 */
#include "loading/animation_positions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zv {
namespace {

// Two objects: object 0 animated with three frames, object 1 not.
std::vector<int32_t> two_objects() {
    return {2, -1,                 // head: object 0's record starts at word 0 + 2
            3, 0,                  // frame count, current frame
            10, 20, 30, 1, 2, 3,   // frame 0
            14, 20, 25, 4, 5, 6,   // frame 1
            11, 22, 30, 7, 8, 9};  // frame 2
}

TEST(AnimationPositions, PositionsBecomeStepsToTheNextFrameAndTheLastBackToTheFirst) {
    std::vector<int32_t> w = two_objects();
    std::string problem;
    ASSERT_TRUE(animation_positions_check(w.data(), w.size(), 2, &problem)) << problem;
    animation_positions_to_steps(w.data(), w.size(), 2);
    // Each frame's position becomes itself minus the next frame: frame 0 gives 10-14, 20-20,
    // 30-25, that is -4, 0, 5, and frame 2 wraps to frame 0, giving 11-10, 22-20, 30-30.
    EXPECT_EQ(std::vector<int32_t>(w.begin() + 4, w.begin() + 7), (std::vector<int32_t>{-4, 0, 5}));
    EXPECT_EQ(std::vector<int32_t>(w.begin() + 10, w.begin() + 13), (std::vector<int32_t>{3, -2, -5}));
    EXPECT_EQ(std::vector<int32_t>(w.begin() + 16, w.begin() + 19), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(w[7], 1) << "angles stay";
    EXPECT_EQ(animation_record_start(w.data(), w.size(), 1), -1);

    // One head word, then a one-frame record at word 1; its only frame steps to itself, so all
    // three positions become 0.
    std::vector<int32_t> single = {1, 1, 0, 5, 6, 7, 0, 0, 0};
    ASSERT_TRUE(animation_positions_check(single.data(), single.size(), 1, &problem)) << problem;
    animation_positions_to_steps(single.data(), single.size(), 1);
    EXPECT_EQ(std::vector<int32_t>(single.begin() + 3, single.begin() + 6), (std::vector<int32_t>{0, 0, 0}));
}

TEST(AnimationPositions, RecordsOutsideTheFileAreRefused) {
    struct Case {
        const char* name;
        size_t word;
        int32_t value;
        size_t keep;  // words kept; 0 keeps all
        const char* problem;
    };
    const Case cases[] = {
        {"offset past the end", 0, 1000, 0, "outside the records"},
        {"offset back into the head", 0, 0, 0, "outside the records"},
        {"negative offset before the file", 1, -50, 0, "outside the records"},
        {"no frames", 2, 0, 0, "0 frames"},
        {"frames past the end", 2, 4, 0, "4 frames"},
        {"file cut inside the frames", 0, 2, 15, "3 frames"},
        {"head shorter than the objects", 0, 2, 1, "fewer than the 2 placed objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> w = two_objects();
        // Each case changes one word of the good file and may cut it short; with 15 words kept,
        // the record still starts at word 2 but ends before its third frame.
        w[c.word] = c.value;
        if (c.keep != 0) {
            w.resize(c.keep);
        }
        std::string problem;
        EXPECT_FALSE(animation_positions_check(w.data(), w.size(), 2, &problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

}  // namespace
}  // namespace zv
