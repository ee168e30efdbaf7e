/*
 * Checks the stat parser on fixed lines, then the /proc search against real "sleep" processes
 * forked here. Both process tests poll, because exec and kill take effect some time after the call
 * returns. Each test kills and reaps what it started, so no "sleep" is left over for the next one
 * to find.
 */
#include "framework/app/child_processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace vq::fw {
namespace {

bool has_sleeping_child(pid_t pid) {
    const auto found = child_processes_named("sleep");
    return std::ranges::find(found, pid) != found.end();
}

TEST(ProcessStat, ReadsNamesWithSpacesAndBracketsAndRejectsBrokenLines) {
    const auto plain = parse_process_stat("4242 (WebKitNetworkPr) S 17 4242 4242 0 -1");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->pid, 4242);
    EXPECT_EQ(plain->name, "WebKitNetworkPr");
    EXPECT_EQ(plain->state, 'S');
    EXPECT_EQ(plain->parent, 17);

    const auto odd = parse_process_stat("9 (a) b (c)) Z 3 9 9");
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(odd->name, "a) b (c)");
    EXPECT_EQ(odd->state, 'Z');
    EXPECT_EQ(odd->parent, 3);

    // In turn: empty, no brackets, a pid that is no number, nothing after the name, a parent that
    // is no number.
    for (const char* broken : {"", "12 no name S 1", "x (n) S 1", "12 (n)", "12 (n) S x"}) {
        EXPECT_FALSE(parse_process_stat(broken).has_value()) << broken;
    }
}

TEST(ChildProcesses, FindsALivingChildByNameAndSeesItEndBeforeItIsReaped) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
        // Reached only if exec fails; _exit keeps the forked copy from running on into the
        // remaining tests.
        _exit(127);
    }
    // The child carries its new name once exec is done.
    for (int i = 0; i < 500 && !has_sleeping_child(child); ++i) usleep(10000);
    EXPECT_TRUE(has_sleeping_child(child));
    EXPECT_FALSE(child_process_ended(child));

    kill(child, SIGKILL);
    // Waits at most 500 times 10 ms, about five seconds.
    for (int i = 0; i < 500 && !child_process_ended(child); ++i) usleep(10000);
    EXPECT_TRUE(child_process_ended(child)) << "a zombie counts as ended";
    EXPECT_FALSE(has_sleeping_child(child));
    waitpid(child, nullptr, 0);
    // Now reaped, the pid is missing from /proc, where before it was listed as a zombie.
    EXPECT_TRUE(child_process_ended(child));
}

TEST(ChildProcesses, FindsAGrandchildAsASandboxLauncherWouldLeaveIt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execlp("sh", "sh", "-c", "sleep 30 & wait", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::vector<pid_t> found;
    for (int i = 0; i < 500 && found.empty(); ++i) {
        found = child_processes_named("sleep");
        if (found.empty()) usleep(10000);
    }
    ASSERT_EQ(found.size(), 1U);
    // The match is the shell's child, two levels down, so the parent walk was needed.
    EXPECT_NE(found[0], child);
    EXPECT_FALSE(child_process_ended(found[0]));

    kill(found[0], SIGKILL);
    for (int i = 0; i < 500 && !child_process_ended(found[0]); ++i) usleep(10000);
    EXPECT_TRUE(child_process_ended(found[0]));
    // The shell's "wait" returns once its sleep is dead, so this does not block for 30 seconds.
    waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace vq::fw
