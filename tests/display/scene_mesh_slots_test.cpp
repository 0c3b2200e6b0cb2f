// The GPU scene's mesh slots over a long session: shapes come and go with the menus and the races,
// the table stays within its slots and the shapes on screen keep theirs; no GPU needed.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "display/scene_mesh_slots.h"

namespace zv {
namespace {

// The table is large; keep it off the stack.
std::unique_ptr<MeshSlotTable> new_table() { return std::make_unique<MeshSlotTable>(); }

// Sixty races of 1500 shapes each (far more than the table holds in all), each drawn for a few
// frames with the menu car in between: every shape gets a slot when it first shows, keeps it
// while it stays on screen, and no more slots than the table's are ever held.
TEST(SceneMeshSlots, ALongSessionKeepsFindingSlotsWithinTheTable) {
    constexpr int32_t kRaces = 60;
    constexpr int32_t kShapesPerRace = 1500;
    auto table = new_table();
    // Race r's shapes are words of its own block; the menu car's shape comes back at one address.
    std::vector<int32_t> words(static_cast<size_t>(kRaces) * kShapesPerRace);
    int32_t menu_car = 0;
    uint64_t frame = 0;
    int64_t fresh = 0;
    for (int32_t race = 0; race < kRaces; ++race) {
        ++frame;
        const MeshSlotLookup car = mesh_slot_lookup(*table, &menu_car, frame);
        ASSERT_GE(car.slot, 0) << "race " << race;
        fresh += car.fresh ? 1 : 0;
        const int32_t* first = words.data() + static_cast<size_t>(race) * kShapesPerRace;
        std::vector<int32_t> slots;
        for (int32_t tick = 0; tick < 3; ++tick) {
            ++frame;
            std::set<int32_t> taken;
            for (int32_t i = 0; i < kShapesPerRace; ++i) {
                const MeshSlotLookup got = mesh_slot_lookup(*table, first + i, frame);
                ASSERT_GE(got.slot, 0) << "race " << race << " shape " << i;
                ASSERT_TRUE(taken.insert(got.slot).second) << "two shapes of one frame share slot " << got.slot;
                if (tick == 0) {
                    EXPECT_TRUE(got.fresh) << "a shape never seen before is converted";
                    slots.push_back(got.slot);
                    ++fresh;
                } else {
                    EXPECT_FALSE(got.fresh) << "race " << race << " shape " << i << " lost its slot while on screen";
                    EXPECT_EQ(got.slot, slots[static_cast<size_t>(i)]);
                }
            }
            ASSERT_LE(table->count, kMaxMeshSlots);
            ASSERT_LE(table->slot_of_shape.size(), static_cast<size_t>(kMaxMeshSlots));
        }
    }
    EXPECT_EQ(table->count, kMaxMeshSlots);
    EXPECT_EQ(fresh, int64_t{kRaces} * kShapesPerRace + 1)
        << "the menu car, drawn between the races, keeps its slot: the races before give theirs up";
}

// A full table hands over the slot drawn longest ago; when every slot was drawn this frame the
// shape gets none, and the next frame it gets one.
TEST(SceneMeshSlots, AFullTableHandsOverTheSlotDrawnLongestAgo) {
    auto table = new_table();
    std::vector<int32_t> words(kMaxMeshSlots + 2);
    for (int32_t i = 0; i < kMaxMeshSlots; ++i) {
        ASSERT_EQ(mesh_slot_lookup(*table, &words[static_cast<size_t>(i)], 1 + static_cast<uint64_t>(i)).slot, i);
    }
    uint64_t frame = kMaxMeshSlots + 1;
    EXPECT_EQ(mesh_slot_lookup(*table, &words[0], frame).slot, 0) << "drawn again now";
    const MeshSlotLookup newcomer = mesh_slot_lookup(*table, &words[kMaxMeshSlots], frame);
    EXPECT_EQ(newcomer.slot, 1) << "shape 1 was drawn longest ago";
    EXPECT_TRUE(newcomer.fresh);
    EXPECT_FALSE(mesh_slot_lookup(*table, &words[0], frame).fresh);
    const MeshSlotLookup returning = mesh_slot_lookup(*table, &words[1], frame);
    EXPECT_EQ(returning.slot, 2) << "shape 1 lost its slot and takes the next oldest";
    EXPECT_TRUE(returning.fresh);

    // Every slot drawn in one frame: nothing left to hand over until the next.
    ++frame;
    for (int32_t i = 0; i < kMaxMeshSlots + 1; ++i) {
        mesh_slot_lookup(*table, &words[static_cast<size_t>(i)], frame);
    }
    EXPECT_EQ(mesh_slot_lookup(*table, &words[kMaxMeshSlots + 1], frame).slot, -1);
    EXPECT_GE(mesh_slot_lookup(*table, &words[kMaxMeshSlots + 1], frame + 1).slot, 0);
}

}  // namespace
}  // namespace zv
