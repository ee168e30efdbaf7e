// Start, watch and stop against the stand-in processing server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "app/commands/backend/backend_commands.h"
#include "app/commands/backend/backend_state.h"
#include "app/commands/backend/backend_test_helpers.h"
#include "app/commands/backend/resource_dir.h"
#include "app/commands/backend/resource_locator.h"
#include "app/commands/backend/server_launch.h"
#include "install_standin.h"
#include "test_support.h"

namespace vq::app::commands::backend {
namespace {

using test::eventually;
using test::logged;
using vq::testing::ScopedEnv;
using vq::testing::TempDir;
namespace fs = std::filesystem;

// The answer of a start that really spawned. The two refusals are successes as well, so tests
// compare the text and not just has_value().
constexpr const char* kStarted = "Backend startup initiated successfully with bundled JRE";

// Gives each test its own data, resource and scratch folders and points the environment at them
// before a server is spawned. Members are destroyed in reverse order, so each variable is restored
// before the folder it names is removed.
class BackendLifecycle : public ::testing::Test {
  protected:
    TempDir data;
    ScopedEnv appdata{"APPDATA", data.path().string()};
    TempDir resources;
    TempDir scratch;
    ScopedEnv dump{"VQ_STANDIN_DUMP", (scratch.path() / "dump.json").string()};
    fs::path d = data.path() / "Vasten Quire";

    void SetUp() override { vq::testing::install_standin_server(resources.path()); }
    // The server slots are process-wide and outlive the fixture, so a server left running would
    // make a later start in this process answer that one is already running. TearDown also runs
    // before the members are destroyed, while the server's folders still exist.
    void TearDown() override { stop_backend_on_exit(); }

    BackendStartOptions options(bool login_agreement = false) const {
        return {std::string("local"), login_agreement, resources.path()};
    }

    // Starts the stand-in and waits for its port.
    std::uint16_t start_and_wait_for_port(bool login_agreement = false) {
        // EXPECT is used because gtest's ASSERT macros return without a value and so need a void
        // function. If no port is known the helper returns 0, which callers can test for.
        EXPECT_EQ(start_backend(options(login_agreement)), std::string(kStarted));
        EXPECT_TRUE(eventually([] {
            return logged("🎉 Backend startup completed: Started TPDFApplication in 0.01 seconds (stand-in)");
        }));
        return get_backend_port().value_or(0);
    }

    nlohmann::json read_dump() const {
        return nlohmann::json::parse(vq::testing::read_text_file(scratch.path() / "dump.json"));
    }

    // Returns -1 when the slot is empty. The lock is needed because the slot can be emptied from
    // another thread when the server's end is reported.
    static int server_pid() {
        std::lock_guard lock(BACKEND_PROCESS().mutex);
        return BACKEND_PROCESS().child ? BACKEND_PROCESS().child->pid() : -1;
    }
};

TEST_F(BackendLifecycle, StartsWithTheContractsCommandLineEnvironmentAndFolder) {
    std::uint16_t port = start_and_wait_for_port(true);
    ASSERT_NE(port, 0);

    nlohmann::json got = read_dump();
    EXPECT_EQ(got["argv0"], (resources.path() / "runtime" / "jre" / "bin" / "java").string());
    // The expected list comes from server_arguments itself, so this checks that the arguments
    // reach the process unchanged, with the right folders, archive and login flag, and not what
    // they should be.
    EXPECT_EQ(
        got["args"].get<std::vector<std::string>>(),
        server_arguments(server_folders(d), resources.path() / "libs" / "tarnwell-pdf-1.0.0.jar", true));
    EXPECT_EQ(got["cwd"], d.string());
    const auto& env = got["env"];
    EXPECT_EQ(env["TAURI_PARENT_PID"], std::to_string(::getpid()));
    EXPECT_EQ(env["TARNWELL_PDF_CONFIG_DIR"], (d / "configs").string());
    EXPECT_EQ(env["TARNWELL_PDF_LOG_DIR"], (d / "logs").string());
    EXPECT_EQ(env["TARNWELL_PDF_WORK_DIR"], d.string());
    // Only the start of the file name is compared: it carries the shell's process id, and what
    // follows the last dash is left open.
    EXPECT_THAT(env["TARNWELL_PDF_SHUTDOWN_FILE"].get<std::string>(),
                ::testing::StartsWith((d / (".backend-stop-" + std::to_string(::getpid()) + "-")).string()));
    // Without a bundled OCR engine the server inherits PATH as it is and gets no TESSDATA_PREFIX.
    EXPECT_EQ(env["PATH"], std::string(std::getenv("PATH")));
    EXPECT_FALSE(env.contains("TESSDATA_PREFIX"));
    EXPECT_TRUE(fs::is_directory(d / "configs"));
    EXPECT_TRUE(logged("🔍 No bundled OCR engine; the backend will look for tesseract on PATH"));
    EXPECT_TRUE(logged("💻 Running in Local-only mode - starting local backend"));

    httplib::Client client("127.0.0.1", port);
    auto health = client.Get("/api/v1/config/app-config");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

TEST_F(BackendLifecycle, BundledOcrEngineGoesFirstOnPath) {
    // An empty file is enough here, as the engine is only looked for and not run by this test. It
    // must exist before the start, when the environment is put together.
    vq::testing::write_text_file(resources.path() / "ocr" / "bin" / "tesseract", "");
    start_and_wait_for_port();
    const auto env = read_dump()["env"];
    // The bundled folder is put in front, so it wins over an installed tesseract: a PATH of
    // /usr/bin becomes the ocr/bin folder, a colon, then /usr/bin.
    EXPECT_EQ(env["PATH"], (resources.path() / "ocr" / "bin").string() + ":" + std::getenv("PATH"));
    EXPECT_EQ(env["TESSDATA_PREFIX"], (resources.path() / "ocr" / "tessdata").string());
    EXPECT_TRUE(logged("✅ Using the bundled OCR engine"));
}

TEST_F(BackendLifecycle, ConcurrentStartsSpawnOneServer) {
    // Sized up front, since each thread writes to its own element and a growing vector would move
    // them.
    std::vector<std::expected<std::string, std::string>> results(20);
    std::vector<std::thread> callers;
    // result refers to the vector's element, so the capture still reaches that element after the
    // loop has moved on.
    for (auto& result : results) callers.emplace_back([&] { result = start_backend(options()); });
    for (auto& caller : callers) caller.join();

    int spawned = 0;
    for (const auto& result : results) {
        ASSERT_TRUE(result.has_value()) << result.error();
        if (*result == kStarted) {
            ++spawned;
        } else {
            EXPECT_THAT(*result,
                        ::testing::AnyOf("Backend already running", "Backend startup already in progress"));
        }
    }
    EXPECT_EQ(spawned, 1);
    std::string log = vq::testing::read_text_file(log_file_path());
    std::size_t spawn_lines = 0;
    // Counts the spawns in the log as a second witness beside the answers. Each search resumes one
    // position after the last hit, so a line is not counted twice.
    for (auto at = log.find("✅ Backend started with bundled JRE"); at != std::string::npos;
         at = log.find("✅ Backend started with bundled JRE", at + 1)) {
        ++spawn_lines;
    }
    EXPECT_EQ(spawn_lines, 1u);
    // All callers have been joined, so the start guard is free again and only the occupied slot
    // can refuse this start.
    EXPECT_EQ(start_backend(options()), std::string("Backend already running"));
}

TEST_F(BackendLifecycle, StopsGracefullyThroughTheShutdownFileAndStartsAgain) {
    std::uint16_t first_port = start_and_wait_for_port();
    // The pid and the shutdown file's path are taken now, because the slot is emptied when the
    // server ends and the next start's dump describes another server.
    const int pid = server_pid();
    const std::string shutdown_file = read_dump()["env"]["TARNWELL_PDF_SHUTDOWN_FILE"];
    auto began = std::chrono::steady_clock::now();
    stop_backend_on_exit();
    // The bound lies below the 10 s deadline, so a stop that ended in a kill cannot pass.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(9))
        << "must not wait for the deadline";

    const std::string pid_text = std::to_string(pid);
    auto after = test::log_messages_after("App shutting down, stopping backend (PID: " + pid_text + ")");
    EXPECT_THAT(after, ::testing::Contains("Backend (PID: " + pid_text + ") stopped gracefully"));
    EXPECT_THAT(after, ::testing::Contains("💀 Backend terminated with code: Some(0)"));
    EXPECT_EQ(vq::testing::read_text_file(shutdown_file), "stop");
    // The exit is logged by another thread, so the disappearance of the process is polled and not
    // assumed.
    EXPECT_TRUE(eventually([&] { return !test::process_alive(pid); }));
    EXPECT_EQ(get_backend_port(), first_port) << "the last port stays until a new server starts";

    EXPECT_EQ(start_backend(options()), std::string(kStarted));
    EXPECT_FALSE(fs::exists(shutdown_file)) << "the new start removes the old shutdown file";
    // Installing the new server clears the old port, so a port seen now was reported by the second
    // server.
    EXPECT_TRUE(eventually([&] { return get_backend_port().has_value() && server_pid() != pid; }));
}

// A client keeping its connection open (a poller's, say) must not hold the server's exit:
// the server waited out the idle time of every such connection before ending.
TEST_F(BackendLifecycle, StopsAtOnceWithAConnectionKeptOpen) {
    const std::uint16_t port = start_and_wait_for_port();
    const int pid = server_pid();
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    // The request has to succeed, so that a real connection is left idle; the client stays in
    // scope until after the stop and keeps its end open.
    ASSERT_TRUE(client.Get("/api/v1/info/status"));
    auto began = std::chrono::steady_clock::now();
    stop_backend_on_exit();
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(4))
        << "the stop waited for the idle connection";
    EXPECT_TRUE(logged("Backend (PID: " + std::to_string(pid) + ") stopped gracefully"));
}

TEST_F(BackendLifecycle, KillsAServerThatIgnoresStop) {
    // Set before the start, because the server receives its environment when it is spawned.
    ScopedEnv scenario("VQ_STANDIN_SCENARIO", "ignore-stop");
    start_and_wait_for_port();
    const int pid = server_pid();
    auto began = std::chrono::steady_clock::now();
    stop_backend_on_exit();
    // The full deadline must pass first: an earlier return would mean that the server had obeyed
    // or that the stop gave up too soon.
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
    EXPECT_TRUE(logged("Backend (PID: " + std::to_string(pid) + ") did not stop in time, killing"));
    EXPECT_TRUE(eventually([&] { return !test::process_alive(pid); }));
    // A process ended by a signal has no exit code, hence None where a graceful end logs Some(0).
    // The watcher writes this after the kill, possibly once the stop has already returned, so it
    // is polled.
    EXPECT_TRUE(eventually([] { return logged("💀 Backend terminated with code: None"); }));
}

TEST_F(BackendLifecycle, StartAskedWhileStoppingIsRefused) {
    // The page outlives the server during the shell's exit and may ask for a start when
    // it sees the server go; that start must not spawn a server nobody stops.
    ScopedEnv scenario("VQ_STANDIN_SCENARIO", "ignore-stop");
    start_and_wait_for_port();
    const int pid = server_pid();
    // The stop blocks its caller for up to 10 s, so it runs on a thread of its own and leaves this
    // one free to ask for a start.
    std::thread stopping([] { stop_backend_on_exit(); });
    // This line is logged after the stop has read the slot and before it begins to wait. As the
    // server ignores the request, the start below falls inside the waiting time.
    EXPECT_TRUE(eventually(
        [&] { return logged("App shutting down, stopping backend (PID: " + std::to_string(pid) + ")"); }));
    // The child stays in its slot during the wait, and that is what makes begin_backend_start
    // refuse.
    EXPECT_EQ(start_backend(options()), std::string("Backend already running"));
    stopping.join();
    EXPECT_TRUE(eventually([&] { return !test::process_alive(pid); }));
}

TEST_F(BackendLifecycle, StopWithoutServerReturnsAtOnceSilently) {
    // A marker in the log, so that only lines written by the stop below are looked at.
    append_log("-- nothing running --");
    stop_backend_on_exit();
    EXPECT_TRUE(test::log_messages_after("-- nothing running --").empty());
}

TEST_F(BackendLifecycle, ServerEndingBeforeItsPortIsSeenAsEnded) {
    ScopedEnv scenario("VQ_STANDIN_SCENARIO", "exit-before-port");
    EXPECT_EQ(start_backend(options()), std::string(kStarted));
    EXPECT_TRUE(eventually([] { return logged("💀 Backend terminated with code: Some(1)"); }));
    EXPECT_TRUE(eventually([] { return server_pid() == -1; }));
    // No polling is needed: mark_backend_terminated sets the flag before it empties the slot, both
    // under the lock that server_pid takes.
    EXPECT_TRUE(BACKEND_EXITED().load());
    // The port was cleared when this server was installed, and the server ended without reporting
    // one.
    EXPECT_EQ(get_backend_port(), std::nullopt);
    EXPECT_TRUE(logged(
        "⚠️ Backend error #1: FATAL stand-in: exiting before the port line, as the scenario asks"));
}

TEST_F(BackendLifecycle, LaterPortLineWins) {
    ScopedEnv scenario("VQ_STANDIN_SCENARIO", "two-port-lines");
    std::uint16_t port = start_and_wait_for_port();
    EXPECT_TRUE(logged("🎉 Backend started on port: 1"));
    // The first line announced port 1; the request below shows that the port kept is one the
    // server really answers on.
    EXPECT_NE(port, 1);
    httplib::Client client("127.0.0.1", port);
    auto health = client.Get("/api/v1/config/app-config");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

TEST_F(BackendLifecycle, BackgroundStartMeetsTheGuard) {
    start_backend_in_background(options());
    EXPECT_TRUE(eventually([] { return get_backend_port().has_value(); }));
    // Both routes run the same start_backend and meet in the same slot, so a start by command
    // cannot double the one made at launch.
    EXPECT_EQ(start_backend(options()), std::string("Backend already running"));
    EXPECT_TRUE(logged("🚀 Starting bundled backend in background"));
}

TEST_F(BackendLifecycle, StartFailuresAreTextsAndReleaseTheGuard) {
    TempDir empty;
    BackendStartOptions no_runtime{std::string("saas"), false, empty.path()};
    const std::string missing_java = "❌ Bundled JRE not found at: \"" +
                                     (empty.path() / "runtime" / "jre" / "bin" / "java").string() + "\"";
    EXPECT_EQ(start_backend(no_runtime), std::unexpected(missing_java));
    EXPECT_EQ(start_backend(no_runtime), std::unexpected(missing_java)) << "the guard was released";

    // Uses the folder that does hold a server. A folder remembered as empty would be answered from
    // the memo before the connection state is looked at.
    BackendStartOptions unreadable_state{std::unexpected(std::string("lock poisoned")), false,
                                         resources.path()};
    EXPECT_EQ(start_backend(unreadable_state),
              std::unexpected(std::string("❌ Failed to access connection state: lock poisoned")));
    EXPECT_FALSE(BACKEND_STARTING().starting);

    ScopedEnv background_failure_seen("VQ_STANDIN_SCENARIO", std::nullopt);
    start_backend_in_background(no_runtime);
    // The background start hands no result back to its caller, so the log is the only place where
    // its failure shows.
    EXPECT_TRUE(eventually([&] { return logged("⚠️ Backend start failed: " + missing_java); }));
}

TEST_F(BackendLifecycle, AFolderWithoutAServerIsSearchedOnceAnInstalledServerThatFailedAgain) {
    TempDir empty;
    BackendStartOptions no_server{std::string("local"), false, empty.path()};
    auto first = start_backend(no_server);
    ASSERT_FALSE(first.has_value());
    // The first attempt searches and logs, so the marker is set after it and the retries are
    // judged alone.
    append_log("-- page retries --");
    for (int retry = 0; retry < 3; ++retry) EXPECT_EQ(start_backend(no_server), first);
    EXPECT_TRUE(test::log_messages_after("-- page retries --").empty())
        << "the page's retries look for nothing and log nothing";

    // Installed beside the shell later: a folder of its own is looked at afresh.
    {
        // The scenario lasts only to the end of this block, so the second start below gets a
        // server that behaves normally.
        ScopedEnv scenario("VQ_STANDIN_SCENARIO", "exit-before-port");
        EXPECT_EQ(start_backend(options()), std::string(kStarted));
        // Waits until the slot is empty; otherwise the next start would be refused as already
        // running and nothing would be searched.
        EXPECT_TRUE(eventually([] { return server_pid() == -1 && BACKEND_EXITED().load(); }));
    }
    append_log("-- after the crash --");
    EXPECT_EQ(start_backend(options()), std::string(kStarted))
        << "an installed server that failed is started again";
    // The line about the found runtime appears again after the marker, which proves a fresh search
    // and not a remembered answer.
    EXPECT_THAT(test::log_messages_after("-- after the crash --"),
                ::testing::Contains("✅ Found bundled JRE: " +
                                    quoted_path(resources.path() / "runtime" / "jre" / "bin" / "java")));
}

TEST(ResourceDir, IsTheExecutablesFolderUnlessOverridden) {
    {
        ScopedEnv unset("VQ_RESOURCE_DIR", std::nullopt);
        // On Linux /proc/self/exe is a link to the running binary, here the test program itself.
        EXPECT_EQ(default_resource_dir(), fs::read_symlink("/proc/self/exe").parent_path());
    }
    // The override is expected back exactly as given; the test does not create the folder.
    ScopedEnv override_dir("VQ_RESOURCE_DIR", "/opt/resources");
    EXPECT_EQ(default_resource_dir(), fs::path("/opt/resources"));
}

}  // namespace
}  // namespace vq::app::commands::backend
