/*
 * Runs real /bin/sh children and checks what comes out of the event stream, the handle and the
 * error texts. Most tests spawn a short script, then let collect() read events until the stream
 * closes, so a stream that never closed would hang the test. The last test needs no process and
 * checks build_child_environment on its own.
 */
#include "platform/process/child_process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "platform/process/child_environment.h"
#include "test_support.h"

namespace vq::platform {
namespace {

using ::testing::ElementsAre;

struct Collected {
    std::vector<std::string> out;
    std::vector<std::string> err;
    std::vector<std::string> errors;
    std::vector<std::optional<int>> terminations;
    bool termination_was_last = false;
};

// Drains the stream to its end, which also proves the stream does end.
Collected collect(const ProcessEventReceiver& events) {
    Collected result;
    while (auto event = events.receive()) {
        // Overwritten by each event, so it ends up true only if nothing followed the termination.
        result.termination_was_last = std::holds_alternative<Terminated>(*event);
        if (auto* line = std::get_if<StdoutLine>(&*event)) result.out.push_back(line->bytes);
        if (auto* line = std::get_if<StderrLine>(&*event)) result.err.push_back(line->bytes);
        if (auto* error = std::get_if<ProcessError>(&*event)) result.errors.push_back(error->text);
        if (auto* end = std::get_if<Terminated>(&*event)) result.terminations.push_back(end->code);
    }
    return result;
}

SpawnedChild spawn_shell(const std::string& script, std::vector<std::pair<std::string, std::string>> env = {},
                         std::optional<std::filesystem::path> cwd = std::nullopt) {
    auto spawned = spawn_child_process({"/bin/sh", {"-c", script}, std::move(cwd), std::move(env)});
    EXPECT_TRUE(spawned.has_value()) << (spawned ? "" : spawned.error());
    return std::move(*spawned);
}

// A zombie counts as ended: whoever adopted an orphan may be slow to reap it, or never do.
bool process_alive(pid_t pid) {
    std::string stat = vq::testing::read_text_file("/proc/" + std::to_string(pid) + "/stat");
    // The state letter follows the program name, which stands in parentheses and may hold ") "
    // itself; hence the search from the end. For "12 (a) b) S 1" it finds the S. Text without the
    // marker counts as ended.
    auto state_at = stat.rfind(") ");
    return state_at != std::string::npos && stat[state_at + 2] != 'Z' && stat[state_at + 2] != 'X';
}

TEST(ChildProcess, DeliversLinesOfBothStreamsThenOneTermination) {
    auto spawned = spawn_shell("printf 'one\\ntwo\\r\\n\\nlast'; echo oops >&2; exit 3");
    EXPECT_GT(spawned.child.pid(), 0);
    Collected got = collect(spawned.events);
    // Only "\n" ends a line: the "\r" stays, the empty line is delivered, and "last" arrives
    // although no newline follows it.
    EXPECT_THAT(got.out, ElementsAre("one", "two\r", "", "last"));
    EXPECT_THAT(got.err, ElementsAre("oops"));
    EXPECT_THAT(got.terminations, ElementsAre(std::optional<int>(3)));
    EXPECT_TRUE(got.termination_was_last);
    EXPECT_TRUE(got.errors.empty());
}

// With "sh -c", the first argument after the script becomes $0 and the next one $1. The second
// holds shell syntax and must arrive unchanged, which shows that no shell parses the arguments on
// the way. VQ_CHILD_NEW is given twice to show that the later value wins.
TEST(ChildProcess, PassesArgumentsWorkingDirectoryAndEnvironment) {
    vq::testing::TempDir dir;
    vq::testing::ScopedEnv inherited("VQ_CHILD_INHERITED", "from parent");
    vq::testing::ScopedEnv replaced("VQ_CHILD_REPLACED", "old");
    auto spawned =
        spawn_child_process({"/bin/sh",
                             {"-c",
                              "printf '%s\\n' \"$0\" \"$1\" \"$(pwd -P)\" \"$VQ_CHILD_INHERITED\" "
                              "\"$VQ_CHILD_REPLACED\" \"$VQ_CHILD_NEW\"",
                              "arg with space", "$HOME;`x`"},
                             dir.path(),
                             {{"VQ_CHILD_REPLACED", "new"}, {"VQ_CHILD_NEW", "a"}, {"VQ_CHILD_NEW", "b"}}});
    ASSERT_TRUE(spawned.has_value()) << spawned.error();
    Collected got = collect(spawned->events);
    // "pwd -P" prints the path with symbolic links resolved, so the expected path is made
    // canonical too.
    EXPECT_THAT(got.out,
                ElementsAre("arg with space", "$HOME;`x`", std::filesystem::canonical(dir.path()).string(),
                            "from parent", "new", "b"));
}

TEST(ChildProcess, SpawnFailuresAreSystemTexts) {
    vq::testing::TempDir dir;
    struct Case {
        const char* name;
        SpawnRequest request;
        std::string error;
    };
    // The first three fail in the forked child, and their errno comes back over the report pipe: a
    // directory cannot be executed (13), and a missing working folder fails in chdir (2). The last
    // is refused before any pipe is made.
    const Case cases[] = {
        {"missing program",
         {dir.path() / "nothing", {}, std::nullopt, {}},
         "No such file or directory (os error 2)"},
        {"not executable", {dir.path(), {}, std::nullopt, {}}, "Permission denied (os error 13)"},
        {"missing working folder",
         {"/bin/true", {}, dir.path() / "gone", {}},
         "No such file or directory (os error 2)"},
        {"bad variable name",
         {"/bin/true", {}, std::nullopt, {{"A=B", "x"}}},
         "invalid environment variable name: A=B"},
    };
    for (const auto& c : cases) {
        auto spawned = spawn_child_process(c.request);
        ASSERT_FALSE(spawned.has_value()) << c.name;
        EXPECT_EQ(spawned.error(), c.error) << c.name;
    }
}

TEST(ChildProcess, KillEndsTheWholeGroupWithoutExitCode) {
    auto spawned = spawn_shell("sleep 100 & echo $!; sleep 100");
    // The script prints the id of its background process first, so once this line arrives the
    // grandchild exists and the kill below is sure to have it as a target.
    auto first = spawned.events.receive();
    ASSERT_TRUE(first && std::holds_alternative<StdoutLine>(*first));
    pid_t grandchild = std::stoi(std::get<StdoutLine>(*first).bytes);
    EXPECT_EQ(::getpgid(grandchild), spawned.child.pid());

    ASSERT_TRUE(spawned.child.kill().has_value());
    Collected got = collect(spawned.events);
    // Death by signal gives a termination without a code.
    EXPECT_THAT(got.terminations, ElementsAre(std::nullopt));
    // SIGKILL lands at once, but the grandchild may take a moment to die.
    for (int i = 0; i < 100 && process_alive(grandchild); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(process_alive(grandchild));
    EXPECT_TRUE(spawned.child.kill().has_value()) << "killing an ended child is a no-op";
}

TEST(ChildProcess, ReleasingTheHandleLeavesTheChildRunning) {
    auto spawned = spawn_shell("sleep 0.2; echo still here");
    // A copy of the receiver is taken first, so that the events can still be read once the handle
    // is gone. The child sleeps for 0.2 seconds to be still running at that moment; its line and
    // exit code 0 show that the release did not end it.
    ProcessEventReceiver events = spawned.events;
    { ChildProcess released = std::move(spawned.child); }
    Collected got = collect(events);
    EXPECT_THAT(got.out, ElementsAre("still here"));
    EXPECT_THAT(got.terminations, ElementsAre(std::optional<int>(0)));
}

TEST(ChildEnvironment, AppliesAddedPairsInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> inherited;
        std::vector<std::pair<std::string, std::string>> added;
        std::vector<std::string> expected;
    };
    // The third case guards against matching by the bare name: adding A must leave "AB=1" alone
    // and append "A=2".
    const Case cases[] = {
        {"nothing added", {"A=1", "B=2"}, {}, {"A=1", "B=2"}},
        {"replaced in place", {"A=1", "B=2"}, {{"A", "9"}}, {"A=9", "B=2"}},
        {"prefix is not the same name", {"AB=1"}, {{"A", "2"}}, {"AB=1", "A=2"}},
        {"later pair wins", {}, {{"P", "x"}, {"P", "y"}}, {"P=y"}},
        {"empty value", {"A=1"}, {{"A", ""}}, {"A="}},
    };
    for (const auto& c : cases) {
        auto block = build_child_environment(c.inherited, c.added);
        ASSERT_TRUE(block.has_value()) << c.name;
        EXPECT_EQ(*block, c.expected) << c.name;
    }
    EXPECT_FALSE(build_child_environment({}, {{"", "x"}}).has_value());
    // The length of 3 is needed, as a string built from the literal alone would end at the NUL and
    // hold just "x".
    EXPECT_FALSE(build_child_environment({}, {{"A", std::string("x\0y", 3)}}).has_value());
}

}  // namespace
}  // namespace vq::platform
