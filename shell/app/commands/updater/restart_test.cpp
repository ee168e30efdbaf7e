#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "app/commands/backend/backend_test_helpers.h"
#include "app/commands/updater/relaunch.h"
#include "app/commands/updater/update_commands.h"
#include "app/commands/updater/update_test_fixture.h"
#include "app/utils/logging.h"

extern char** environ;

namespace vq::app::commands::updater {
namespace {

using backend::test::eventually;
using backend::test::log_messages_after;
using vq::testing::read_text_file;
using vq::testing::ScopedEnv;

// Its one caller is compiled only with VQ_ENABLE_TEST_SEAMS, hence maybe_unused.
[[maybe_unused]] std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The steps keep a reference to the vector, so it must outlive them.
ExitSteps recording_steps(std::vector<std::string>& steps) {
    return {[&steps] { steps.push_back("stop server"); }, [&steps] { steps.push_back("release instance"); },
            [&steps] { steps.push_back("clean up"); }};
}

TEST(BeforeUpdateExit, StopsTheServerThenCleansUp) {
    std::vector<std::string> steps;
    before_update_exit(recording_steps(steps));
    // The release step is supplied but must not run here; restart_app does run it, as the next
    // test shows.
    EXPECT_EQ(steps, (std::vector<std::string>{"stop server", "clean up"}));
    before_update_exit({});  // missing steps are skipped
}

TEST(RestartApp, RunsTheExitStepsInOrderAndReportsAProgramThatCannotStart) {
    vq::testing::TempDir temp;
    ScopedEnv appdata("APPDATA", temp.path().string());
    std::vector<std::string> steps;
    // The file does not exist, so the exec fails and control comes back to the test instead of
    // replacing the test program.
    LaunchCommand missing{temp.path() / "no-such-program", {"vasten-quire", "--flag"}};

    std::string error = restart_app(recording_steps(steps), missing);

    EXPECT_EQ(steps, (std::vector<std::string>{"stop server", "release instance", "clean up"}));
    EXPECT_EQ(error,
              "cannot start " + missing.executable.string() + ": No such file or directory (os error 2)");
    EXPECT_EQ(log_messages_after("🔄 Restarting app to apply update..."),
              std::vector<std::string>{"❌ Restart failed: " + error});
    // Signal 0 sends nothing and only checks that the process exists.
    EXPECT_EQ(::kill(::getpid(), 0), 0) << "this process goes on";
}

TEST(LaunchCommand, IsThisProgramWithItsArguments) {
    auto launch = launch_command_of_this_process();
    ASSERT_TRUE(launch.has_value()) << launch.error();
    EXPECT_EQ(launch->executable, std::filesystem::read_symlink("/proc/self/exe"));
    ASSERT_FALSE(launch->arguments.empty());
    // Only file names are compared, since the first argument may be a relative path while the link
    // gives the full one.
    EXPECT_EQ(std::filesystem::path(launch->arguments[0]).filename(), launch->executable.filename());
}

using UpdateAndRestart = test::UpdateFixture;

// The whole path with a program standing in for the application: the installed
// 3.3.0 downloads and installs 3.4.0, then restarts into it.
TEST_F(UpdateAndRestart, TheNewVersionTakesOverTheProcessWithTheOriginalArguments) {
#ifndef VQ_ENABLE_TEST_SEAMS
    GTEST_SKIP() << "this build does not read the test endpoint";
#else
    const std::filesystem::path probe = VQ_UPDATE_RESTART_PROBE;
    // Both folders get the same binary; the VERSION file beside it decides whether it updates or
    // just reports. The copy must precede publishing, so that the archive contains the probe.
    for (const auto& folder : {install_dir(), temp.path() / "new"}) {
        std::filesystem::copy_file(probe, folder / "vasten-quire",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    ASSERT_FALSE(site.publish_archive(temp.path() / "new").empty());
    site.offer("3.4.0", "Faster merging");

    const auto report = temp.path() / "report.txt";
    // These change the test's own environment, which the child receives through environ, so they
    // must be set before the spawn.
    ScopedEnv endpoint("VQ_TEST_UPDATE_ENDPOINT", site.url("/latest.json"));
    ScopedEnv key("VQ_TEST_UPDATE_PUBKEY", site.public_key());
    ScopedEnv appdata("APPDATA", (temp.path() / "appdata").string());
    ScopedEnv runtime("XDG_RUNTIME_DIR", test::made_folder(temp.path() / "runtime").string());
    const std::string program = (install_dir() / "vasten-quire").string();
    // The argument with a space would arrive as two if the restart split its arguments or went
    // through a shell.
    std::vector<std::string> arguments{"vasten-quire", report.string(), "--open", "two words.pdf"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    // Polls without blocking, so a child that hangs is killed and reaped after 60 seconds instead
    // of stalling the test.
    bool ended =
        eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(60));
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));

    auto lines = lines_of(read_text_file(report));
    // The process id survives the exec, so this is the new copy's exit status; the old copy
    // returns 3 or 4 when updating or restarting fails.
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_text_file(report);
    // One "old" line, at least one progress line and the five ending lines make 7; the indexing
    // below relies on it.
    ASSERT_GE(lines.size(), 7U) << read_text_file(report);
    const std::string pid_text = std::to_string(pid);
    EXPECT_EQ(lines.front(), "old " + pid_text + " primary");
    // The last line carries the spawned process id, which shows the program was replaced in place,
    // and "primary", which shows the old copy gave up the single instance first.
    const std::vector<std::string> ending{
        "event update-download-finished null",
        "event update-ready-to-restart null",
        "released",
        "cleanup",
        "new 3.4.0 " + pid_text + " vasten-quire|" + report.string() + "|--open|two words.pdf primary",
    };
    // Counted from the end because the number of progress lines varies.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()), ending);
    EXPECT_TRUE(lines[1].starts_with("event update-download-progress {\"downloaded\":")) << lines[1];
    EXPECT_EQ(installed_version(), "3.4.0");
    auto shell_log = read_text_file(temp.path() / "appdata" / "Vasten Quire" / "logs" / "tauri-backend.log");
    EXPECT_NE(shell_log.find("🔄 Restarting app to apply update..."), std::string::npos);
#endif
}

}  // namespace
}  // namespace vq::app::commands::updater
