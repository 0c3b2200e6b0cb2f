#include "race/world_animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace zv {
namespace {

// Object 0 is not animated; object 1 has two frames of steps (+10 then -10 along x) and angles,
// one of them a full turn too many.
TEST(WorldAnimation, AnimatedObjectsStepThroughTheirFramesAndWrap) {
    ASSERT_EQ(world_objects_init(51200, 51200, 4), 0);
    int32_t shape[] = {0, 0};
    std::vector<ObjectHandle> handles(2);
    for (ObjectHandle& h : handles) {
        h.x = 1000, h.y = 50, h.z = 1000;
        ASSERT_EQ(object_create(&h, shape, 0, 0, 0, 0, 0), 0);
        ASSERT_EQ(KX_PLACEOBJECT(&h), 0);
    }
    std::vector<int32_t> words = {-1, 1, 2, 0, 10, 0, 0, 100, 3700, 5, -10, 0, 0, 200, 0, 0};
    std::vector<uint8_t> reported;
    AnimTick(words.data(), words.size(), handles, reported);
    EXPECT_EQ(handles[1].object->x, 990);
    EXPECT_EQ(handles[1].object->a, 100);
    EXPECT_EQ(handles[1].object->b, 100);
    EXPECT_EQ(handles[0].object->x, 1000) << "not animated";
    AnimTick(words.data(), words.size(), handles, reported);
    EXPECT_EQ(handles[1].object->x, 1000);
    EXPECT_EQ(handles[1].object->a, 200);
    AnimTick(words.data(), words.size(), handles, reported);
    EXPECT_EQ(handles[1].object->x, 990) << "back to the first frame";
    EXPECT_EQ(words[3], 1);
}

// Two objects whose one frame walks them 100 units a unit off the world's low x edge: each failed
// move is logged the first time only, and a new race (a fresh record of what was logged) logs
// again.
TEST(WorldAnimation, AMoveOffTheWorldIsLoggedOncePerObjectAndRace) {
    const test::TempDir dir;
    const test::ScopedCwd cwd(dir.path());
    ASSERT_EQ(world_objects_init(51200, 51200, 4), 0);
    int32_t shape[] = {0, 0};
    std::vector<ObjectHandle> handles(2);
    for (ObjectHandle& h : handles) {
        h.x = 150, h.y = 50, h.z = 1000;
        ASSERT_EQ(object_create(&h, shape, 0, 0, 0, 0, 0), 0);
        ASSERT_EQ(KX_PLACEOBJECT(&h), 0);
    }
    std::vector<int32_t> words = {2, 9, 1, 0, 100, 0, 0, 0, 0, 0, 1, 0, 100, 0, 0, 0, 0, 0};
    log_set_to_file(true);
    log_open();
    std::vector<uint8_t> reported;
    for (int unit = 0; unit < 30; ++unit) {
        AnimTick(words.data(), words.size(), handles, reported);
    }
    EXPECT_EQ(handles[0].object->x, 50) << "the last move inside the world";
    std::vector<uint8_t> next_race;
    AnimTick(words.data(), words.size(), handles, next_race);
    log_close();
    log_set_to_file(false);
    EXPECT_EQ(test::read_file_bytes(dir.path() / kLogFileName), "FEL VID KX_MOVEOBJECT ANIM OBJ\n"
                                                                  "FEL VID KX_MOVEOBJECT ANIM OBJ\n"
                                                                  "FEL VID KX_MOVEOBJECT ANIM OBJ\n"
                                                                  "FEL VID KX_MOVEOBJECT ANIM OBJ\n");
}

}  // namespace
}  // namespace zv
