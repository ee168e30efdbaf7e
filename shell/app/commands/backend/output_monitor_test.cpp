/*
 * Tests the port parser and the exit code texts as plain functions, then the whole monitor through
 * a real event channel. The monitor tests compare the exact log lines a run produces and, where it
 * matters, the shared port, exit flag and process slot. That state outlives a single monitor run,
 * so tests that depend on the exit flag reset it or install a new child first.
 */
#include "app/commands/backend/output_monitor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/commands/backend/backend_commands.h"
#include "app/commands/backend/backend_state.h"
#include "app/commands/backend/backend_test_helpers.h"
#include "test_support.h"

namespace vq::app::commands::backend {
namespace {

using test::log_messages_after;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(ParseBackendPort, ReadsTheDigitsAfterTheMarker) {
    struct Case {
        std::string line;
        std::optional<std::uint16_t> port;
    };
    // The refused cases differ from a valid line in one point each: a value above 65535, no space
    // after the colon, a plus sign before the digits, no digits or no marker. 0 is accepted, and
    // with two markers the first one wins.
    const Case cases[] = {
        {"Tarnwell running on port: 8080", 8080},
        {"running on port: 8080 (http) with context path ''", 8080},
        {"running on port: 65535", 65535},
        {"running on port: 0", 0},
        {"running on port: 70000", std::nullopt},
        {"running on port: 99999999999999999999", std::nullopt},
        {"running on port:8080", std::nullopt},
        {"running on port: +8080", std::nullopt},
        {"running on port: ", std::nullopt},
        {"Listening on port 8080", std::nullopt},
        {"running on port: 12 then running on port: 34", 12},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_backend_port(c.line), c.port) << c.line;
}

// 143 and -1 have no text of their own and show the fallback, which prints the number as it is.
TEST(ExitCodeLine, ExplainsKnownCodes) {
    const std::pair<int, std::string> cases[] = {
        {0, "✅ Process terminated normally"},
        {1, "❌ Process terminated with generic error"},
        {2, "❌ Process terminated due to misuse"},
        {126, "❌ Command invoked cannot execute"},
        {127, "❌ Command not found"},
        {128, "❌ Invalid exit argument"},
        {130, "❌ Process terminated by Ctrl+C"},
        {143, "❌ Process terminated with code: 143"},
        {-1, "❌ Process terminated with code: -1"},
    };
    for (const auto& [code, line] : cases) EXPECT_EQ(exit_code_line(code), line) << code;
}

// Feeds events to the monitor as the process service would and returns what it logged.
class OutputMonitor : public ::testing::Test {
  protected:
    // Declared before `appdata`, whose initializer reads this folder's path.
    vq::testing::TempDir data;
    vq::testing::ScopedEnv appdata{"APPDATA", data.path().string()};

    std::vector<std::string> monitor(std::vector<platform::ProcessEvent> events,
                                     std::uint64_t generation = 0) {
        // The marker separates this run's lines from what earlier runs logged; the last marker in
        // the log is the one that counts.
        append_log("-- monitor test --");
        auto channel = platform::make_process_event_channel();
        for (auto& event : events) channel.sender.send(std::move(event));
        // Closing before the monitor runs gives its loop an end of stream. The monitor then works
        // through the queued events on the test's own thread and returns.
        channel.sender.close();
        monitor_backend_output(channel.receiver, generation);
        return log_messages_after("-- monitor test --");
    }
};

// A line is logged first, then counted, then explained. Lower-case "error" is not counted, and the
// byte \xff comes out as the three-byte replacement character.
TEST_F(OutputMonitor, ClassifiesErrorLines) {
    struct Case {
        std::string line;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"java.lang.ClassNotFoundException: x",
         {"📥 Backend Error: java.lang.ClassNotFoundException: x",
          "⚠️ Backend error #1: java.lang.ClassNotFoundException: x",
          "🚨 CRITICAL: Missing Java dependencies!"}},
        {"error: disk full", {"📥 Backend Error: error: disk full"}},
        {"FATAL java.net.BindException: Address already in use",
         {"📥 Backend Error: FATAL java.net.BindException: Address already in use",
          "⚠️ Backend error #1: FATAL java.net.BindException: Address already in use",
          "🚨 CRITICAL: Port 8080 is already in use by another process!"}},
        {"ERROR java.io.FileNotFoundException: /x\n",
         {"📥 Backend Error: ERROR java.io.FileNotFoundException: /x",
          "⚠️ Backend error #1: ERROR java.io.FileNotFoundException: /x",
          "🚨 CRITICAL: Required file not found!"}},
        {"bad \xff byte", {"📥 Backend Error: bad \xef\xbf\xbd byte"}},
    };
    for (const auto& c : cases) {
        // Each call has its own counter, which is why the expected number is #1 in every counted
        // case.
        EXPECT_THAT(monitor({platform::StderrLine{c.line}}), ElementsAreArray(c.logged)) << c.line;
    }
}

// The uncounted "warn" in the middle does not disturb the numbering, so the second match is #2.
TEST_F(OutputMonitor, CountsErrorsAcrossLines) {
    auto logged = monitor(
        {platform::StderrLine{"ERROR a"}, platform::StderrLine{"warn"}, platform::StderrLine{"FATAL b"}});
    EXPECT_THAT(logged, ElementsAre("📥 Backend Error: ERROR a", "⚠️ Backend error #1: ERROR a",
                                    "📥 Backend Error: warn", "📥 Backend Error: FATAL b",
                                    "⚠️ Backend error #2: FATAL b"));
}

// "running on port:7000" lacks the space, so it is logged without changing the port. In the third
// line the digits stop at the carriage return, which gives 6000 and leaves the carriage return in
// the logged text.
TEST_F(OutputMonitor, RecordsTheLatestPortAndStartupLine) {
    auto logged =
        monitor({platform::StdoutLine{"running on port: 5000"}, platform::StdoutLine{"running on port:7000"},
                 platform::StdoutLine{"x running on port: 6000\r"},
                 platform::StdoutLine{"Started TPDFApplication in 3 s"}});
    EXPECT_THAT(
        logged,
        ElementsAre("📤 Backend: running on port: 5000", "🎉 Backend started on port: 5000",
                    "🔌 Navigate to: http://127.0.0.1:5000/", "📤 Backend: running on port:7000",
                    "📤 Backend: x running on port: 6000\r", "🎉 Backend started on port: 6000",
                    "🔌 Navigate to: http://127.0.0.1:6000/", "📤 Backend: Started TPDFApplication in 3 s",
                    "🎉 Backend startup completed: Started TPDFApplication in 3 s"));
    EXPECT_EQ(get_backend_port(), 6000);
}

TEST_F(OutputMonitor, TerminationMarksTheCurrentServerEnded) {
    // Cleared so that a true value afterwards can only come from this run.
    BACKEND_EXITED().store(false);
    // The end is accepted only for the current generation, so the test takes the value in force
    // instead of a fixed number.
    std::uint64_t current = BACKEND_PROCESS().generation;
    // The explanation of exit code 1 goes to standard output and is therefore not among the
    // expected log lines.
    EXPECT_THAT(
        monitor({platform::ProcessError{"pipe broke"}, platform::Terminated{1}}, current),
        ElementsAre("❌ Backend process error: pipe broke", "💀 Backend terminated with code: Some(1)"));
    EXPECT_TRUE(BACKEND_EXITED().load());

    BACKEND_EXITED().store(false);
    // An end without an exit code marks the server ended just the same.
    EXPECT_THAT(monitor({platform::Terminated{std::nullopt}}, current),
                ElementsAre("💀 Backend terminated with code: None"));
    EXPECT_TRUE(BACKEND_EXITED().load());
}

TEST_F(OutputMonitor, LateEndOfAReplacedServerChangesNothing) {
    auto spawned = platform::spawn_child_process({"/bin/sleep", {"5"}, std::nullopt, {}});
    ASSERT_TRUE(spawned.has_value());
    // Installing returns the new child's generation; one less stands for the server it replaced.
    std::uint64_t replaced = install_backend_child(std::move(spawned->child)) - 1;

    // The outdated generation must leave both the exit flag and the new child alone.
    monitor({platform::Terminated{137}}, replaced);
    EXPECT_FALSE(BACKEND_EXITED().load());
    {
        // The inner scope releases the mutex before the next monitor call, which has to clear the
        // same process slot from this thread.
        std::lock_guard lock(BACKEND_PROCESS().mutex);
        ASSERT_TRUE(BACKEND_PROCESS().child.has_value());
        EXPECT_TRUE(BACKEND_PROCESS().child->kill().has_value());
    }
    // `replaced + 1` is the generation of the installed child, so this end sets the flag and
    // empties the slot.
    monitor({platform::Terminated{std::nullopt}}, replaced + 1);
    EXPECT_TRUE(BACKEND_EXITED().load());
    std::lock_guard lock(BACKEND_PROCESS().mutex);
    EXPECT_FALSE(BACKEND_PROCESS().child.has_value());
}

}  // namespace
}  // namespace vq::app::commands::backend
