/*
 * Checks the exit-handler registry. Registration returns a 1-based position, or 0 when the
 * registry is full. exit_handlers_run calls kind-1 entries before kind-2 entries, each kind in
 * registration order, and clears what it ran. g_order records the calls as letters.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/exit_handlers.h"

namespace zv {
namespace {

std::string g_order;
void first_kind2() { g_order += "a"; }
void kind1() { g_order += "b"; }
void second_kind2() { g_order += "c"; }
void other_kind() { g_order += "x"; }

TEST(ExitHandlers, RunKindOneBeforeKindTwoOnceEach) {
    exit_handlers_reset();
    g_order.clear();
    // The registration order is kind2, kind1, kind2, other. The run gives b, a, c, and 0x30000 is
    // neither kind, so other_kind never runs.
    EXPECT_EQ(exit_handler_register(first_kind2, "first", kExitKind2), 1);
    EXPECT_EQ(exit_handler_register(kind1, "kind1", kExitKind1), 2);
    EXPECT_EQ(exit_handler_register(second_kind2, "second", kExitKind2), 3);
    EXPECT_EQ(exit_handler_register(other_kind, "other", 0x30000), 4);
    exit_handlers_run();
    EXPECT_EQ(g_order, "bac");
    exit_handlers_run();
    EXPECT_EQ(g_order, "bac") << "entries are cleared as they run";
    EXPECT_EQ(exit_handler_count(), 1) << "an entry of another kind stays";
}

TEST(ExitHandlers, RegistryHoldsTwoHundred) {
    exit_handlers_reset();
    for (int i = 1; i <= kExitHandlerCount; ++i) {
        ASSERT_EQ(exit_handler_register(kind1, "k", kExitKind1), i);
    }
    // One registration past kExitHandlerCount is refused with 0.
    EXPECT_EQ(exit_handler_register(kind1, "k", kExitKind1), 0);
    exit_handlers_reset();
    EXPECT_EQ(exit_handler_count(), 0);
}

}  // namespace
}  // namespace zv
