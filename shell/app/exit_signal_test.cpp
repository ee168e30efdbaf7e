// The system's exit request: SIGTERM, SIGINT and SIGHUP take the run-event handler's exit path, as the
// last window closing does, and the process ends with code 0.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace vq::app {
namespace {

// The pid stays -1 until a process has been started. The test must check it before calling kill,
// since kill with -1 signals every process it may reach.
struct Launch {
    pid_t pid = -1;
    std::filesystem::path log_file;
};

// Starts the application with a copy of this process's environment in which three variables point
// into `home`. The inherited values are left out, not just followed by new ones, because with
// duplicates it is unclear which one the program would see.
Launch launch_application(const std::filesystem::path& home) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (text.starts_with("APPDATA=") || text.starts_with("XDG_DATA_HOME=") ||
            text.starts_with("XDG_RUNTIME_DIR=")) {
            continue;
        }
        variables.emplace_back(text);
    }
    variables.push_back("APPDATA=" + home.string());
    variables.push_back("XDG_DATA_HOME=" + (home / "data").string());
    variables.push_back("XDG_RUNTIME_DIR=" + home.string());
    // These pointers lead into the strings of `variables`, so nothing may be added to that vector
    // from here until the spawn. Both arrays end with a null pointer, which is how the spawn finds
    // their end.
    std::vector<char*> env;
    for (auto& variable : variables) env.push_back(variable.data());
    env.push_back(nullptr);
    std::string program = VQ_APP_BINARY;
    std::vector<char*> argv{program.data(), nullptr};

    Launch launch;
    launch.log_file = home / "Vasten Quire" / "logs" / "tauri-backend.log";
    // posix_spawn returns an error number and not -1, and after a failure the pid it leaves is
    // unspecified, hence the reset.
    if (posix_spawn(&launch.pid, program.c_str(), nullptr, nullptr, argv.data(), env.data()) != 0) {
        launch.pid = -1;
    }
    return launch;
}

// Gives an empty string while the log does not exist yet, so the polling loop can call it from the
// moment of launch.
std::string log_text(const Launch& launch) {
    std::error_code missing;
    if (!std::filesystem::exists(launch.log_file, missing)) return {};
    return vq::testing::read_text_file(launch.log_file);
}

// Each signal gets a new home and a new process, so log lines from one round cannot satisfy the
// next.
TEST(ExitSignals, EndTheApplicationThroughItsExitPathWithCodeZero) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        vq::testing::TempDir home;
        auto launch = launch_application(home.path());
        ASSERT_GT(launch.pid, 0);

        // The deadline only keeps a broken build from hanging the suite.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Looks every 50 ms until start-up is logged. A signal sent before the application handles
        // it would take its default action and end the process, and the test would fail on
        // WIFEXITED.
        while (log_text(launch).find("Setup completed") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_EQ(kill(launch.pid, signal), 0);
        int status = 0;
        // Once this returns, the process has ended and its log is complete, so the last check
        // needs no polling.
        ASSERT_EQ(waitpid(launch.pid, &status, 0), launch.pid);
        // Must come before WEXITSTATUS, which has a meaning only for a process that exited by
        // itself.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_NE(log_text(launch).find("🔄 App exit requested, cleaning up..."), std::string::npos)
            << log_text(launch);
    }
}

}  // namespace
}  // namespace vq::app
