/*
 * Exercises the start guard and the record of a newly installed server, with real short-lived
 * child processes in place of a server. The tests share process-wide state with the functions they
 * call, so each sets up the part it checks.
 */
#include "app/commands/backend/backend_state.h"

#include <gtest/gtest.h>

#include "app/commands/backend/backend_commands.h"
#include "test_support.h"

namespace vq::app::commands::backend {
namespace {

class BackendState : public ::testing::Test {
  protected:
    vq::testing::TempDir data;
    vq::testing::ScopedEnv appdata{"APPDATA", data.path().string()};
};

TEST_F(BackendState, StartGuardRefusesWhileStartingOrRunning) {
    EXPECT_EQ(begin_backend_start(), std::nullopt);
    EXPECT_EQ(begin_backend_start(), "Backend startup already in progress");
    // Releases the guard taken by the first call, so the later refusal can come only from the
    // running child.
    end_backend_start();

    auto spawned = platform::spawn_child_process({"/bin/sleep", {"5"}, std::nullopt, {}});
    ASSERT_TRUE(spawned.has_value());
    install_backend_child(std::move(spawned->child));
    EXPECT_EQ(begin_backend_start(), "Backend already running");
    EXPECT_FALSE(BACKEND_STARTING().starting) << "a refusal leaves the guard as it was";

    std::lock_guard lock(BACKEND_PROCESS().mutex);
    EXPECT_TRUE(BACKEND_PROCESS().child->kill().has_value());
}

TEST_F(BackendState, NewServerStartsWithoutTheOldPort) {
    {
        std::lock_guard lock(BACKEND_PORT().mutex);
        // A leftover port that installing a child has to clear.
        BACKEND_PORT().port = 4242;
    }
    auto spawned = platform::spawn_child_process({"/bin/true", {}, std::nullopt, {}});
    ASSERT_TRUE(spawned.has_value());
    std::uint64_t generation = install_backend_child(std::move(spawned->child));
    EXPECT_EQ(get_backend_port(), std::nullopt);
    EXPECT_FALSE(BACKEND_EXITED().load());
    // The end is reported under the generation that the install returned, which makes it count for
    // the current server.
    mark_backend_terminated(generation);
    EXPECT_TRUE(BACKEND_EXITED().load());
}

}  // namespace
}  // namespace vq::app::commands::backend
