/*
 * Tests the hand-over between two real processes by having the test binary start itself again. The
 * child runs only the disabled test, finds the running instance through the same runtime folder
 * and reports its role as an exit status. The parent must hold the primary role before it starts
 * the child, and then turns the main loop until the callback has run and the child has ended.
 */
#include "framework/plugins/single_instance/single_instance.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <thread>

#include "test_support.h"

namespace vq::fw::single_instance {
namespace {

constexpr const char* kChildSwitch = "VQ_SINGLE_INSTANCE_TEST_CHILD";

// The later launch: this test binary started again with only this test enabled.
// It is skipped in ordinary runs (disabled) and exits like the application would.
TEST(SingleInstanceLaterLaunch, DISABLED_HandsOverAndExits) {
    // Without the variable, a run that enables disabled tests skips this one instead of ending the
    // whole process below.
    if (std::getenv(kChildSwitch) == nullptr) GTEST_SKIP();
    SingleInstancePlugin plugin("/nonexistent-fallback");
    const auto role = plugin.acquire_or_hand_over({"/opt/vq/vasten-quire", "report.pdf", "--flag"},
                                                  current_working_directory(), nullptr);
    // The exit code tells the parent what happened: 0 for handed over, 7 for any other role, 8 for
    // an error from the guard. _Exit ends the process at once, without gtest's own result
    // replacing the code.
    if (!role) std::_Exit(8);
    std::_Exit(*role == Role::handed_over ? 0 : 7);
}

TEST(SingleInstance, SecondProcessHandsOverArgsAndCwdToTheMainThreadAndExitsZero) {
    vq::testing::TempDir runtime;
    vq::testing::TempDir elsewhere;
    // The child inherits this environment, so both variables must be set before it is started.
    vq::testing::ScopedEnv runtime_env("XDG_RUNTIME_DIR", runtime.path().string());
    vq::testing::ScopedEnv child_env(kChildSwitch, "1");

    struct Received {
        std::vector<std::string> args;
        std::string cwd;
        std::thread::id thread;
    };
    std::optional<Received> received;
    SingleInstancePlugin plugin("/nonexistent-fallback");
    const auto role =
        plugin.acquire_or_hand_over({"vq"}, "/", [&](std::vector<std::string> args, std::string cwd) {
            received = Received{std::move(args), std::move(cwd), std::this_thread::get_id()};
        });
    ASSERT_TRUE(role) << role.error();
    ASSERT_EQ(*role, Role::primary);

    gchar* argv[] = {const_cast<gchar*>("/proc/self/exe"),
                     const_cast<gchar*>("--gtest_also_run_disabled_tests"),
                     const_cast<gchar*>("--gtest_filter=SingleInstanceLaterLaunch.*"), nullptr};
    GPid child = 0;
    GError* error = nullptr;
    // The child must not be reaped by GLib's spawn, or the child watch could not collect its
    // status. It starts in a folder of its own, so the later check cannot pass with the parent's
    // folder.
    ASSERT_TRUE(g_spawn_async(elsewhere.path().c_str(), argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                              nullptr, &child, &error))
        << (error ? error->message : "");
    std::optional<gint> child_status;
    g_child_watch_add(
        child, [](GPid, gint status, gpointer data) { *static_cast<std::optional<gint>*>(data) = status; },
        &child_status);

    // Bounded by a deadline only to keep a broken build from hanging the suite.
    const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    // The hand-over and the child's end can be seen in either order, so the loop waits for both.
    while ((!received || !child_status) && g_get_monotonic_time() < deadline) {
        // The iteration does not block, so the deadline is still checked when no event arrives.
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
    ASSERT_TRUE(child_status) << "the later launch did not end";
    GError* exit_error = nullptr;
    EXPECT_TRUE(g_spawn_check_wait_status(*child_status, &exit_error))
        << (exit_error ? exit_error->message : "");
    if (exit_error != nullptr) g_error_free(exit_error);
    ASSERT_TRUE(received) << "the running instance got nothing";
    EXPECT_EQ(received->args, (std::vector<std::string>{"/opt/vq/vasten-quire", "report.pdf", "--flag"}));
    // The child reports a resolved path, so the expected one is resolved too, in case the
    // temporary folder is reached through a symbolic link.
    EXPECT_EQ(std::filesystem::path(received->cwd), std::filesystem::canonical(elsewhere.path()));
    EXPECT_EQ(received->thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace vq::fw::single_instance
