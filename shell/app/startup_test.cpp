// The real binary under the test display: start-up, provisioning failure and the
// hand-over of a later launch, observed through the shell log file that every
// process of one user writes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace vq::app {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A user of their own: home, XDG folders, product folders and an empty resource
// folder, so the server start fails at once instead of looking for a runtime.
class IsolatedUser {
  public:
    IsolatedUser() {
        for (const char* name :
             {"home", "data", "config", "appdata", "programdata", "resources", "runtime", "elsewhere"})
            fs::create_directories(root_.path() / name);
        fs::permissions(root_.path() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    }

    [[nodiscard]] fs::path folder(const char* name) const { return root_.path() / name; }

    // A small file named like a PDF in one of the user's folders.
    [[nodiscard]] fs::path pdf(const char* folder_name, const char* file_name) const {
        const auto path = folder(folder_name) / file_name;
        vq::testing::write_text_file(path, "%PDF-1.7");
        return path;
    }
    [[nodiscard]] fs::path log_file() const {
        return folder("appdata") / "Vasten Quire" / "logs" / "tauri-backend.log";
    }

    [[nodiscard]] std::vector<std::string> environment(const std::vector<std::string>& extra) const {
        std::vector<std::string> env;
        for (const char* kept : {"DISPLAY", "XAUTHORITY", "PATH", "DBUS_SESSION_BUS_ADDRESS", "LANG"}) {
            if (const char* value = std::getenv(kept)) env.push_back(std::string(kept) + "=" + value);
        }
        const std::pair<const char*, const char*> own[] = {{"HOME", "home"},
                                                           {"XDG_DATA_HOME", "data"},
                                                           {"XDG_CONFIG_HOME", "config"},
                                                           {"APPDATA", "appdata"},
                                                           {"PROGRAMDATA", "programdata"},
                                                           {"VQ_RESOURCE_DIR", "resources"},
                                                           {"XDG_RUNTIME_DIR", "runtime"}};
        for (const auto& [name, sub] : own) env.push_back(std::string(name) + "=" + folder(sub).string());
        env.insert(env.end(), extra.begin(), extra.end());
        return env;
    }

    // The log's messages (the time stamp before ": " cut off), oldest first.
    [[nodiscard]] Lines messages() const {
        Lines lines;
        std::istringstream in(vq::testing::read_text_file(log_file()));
        for (std::string line; std::getline(in, line);) {
            auto colon = line.find(": ");
            lines.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
        }
        return lines;
    }

    [[nodiscard]] std::size_t count(const std::string& message) const {
        auto lines = messages();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), message));
    }

    // Waits for a log line; the limit only keeps a broken build from hanging the suite.
    [[nodiscard]] bool wait_for(const std::string& message, std::size_t times = 1) const {
        for (int i = 0; i < 600; ++i) {
            if (count(message) >= times) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

  private:
    vq::testing::TempDir root_;
};

class Launch {
  public:
    Launch(const IsolatedUser& user, const std::vector<std::string>& args, const fs::path& cwd,
           const std::vector<std::string>& extra_env = {}) {
        std::vector<std::string> argv_text{VQ_APP_BINARY};
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        const auto env_text = user.environment(extra_env);
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> argv, envp;
            for (const auto& a : argv_text) argv.push_back(const_cast<char*>(a.c_str()));
            for (const auto& e : env_text) envp.push_back(const_cast<char*>(e.c_str()));
            argv.push_back(nullptr);
            envp.push_back(nullptr);
            if (::chdir(cwd.c_str()) != 0) ::_exit(127);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~Launch() {
        if (!exit_code_ && pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    // The exit code once the process ended by itself; none when it was still running at the limit.
    std::optional<int> wait_exit() {
        for (int i = 0; i < 600 && !exit_code_; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return exit_code_;
    }

    std::optional<int> terminate() {
        ::kill(pid_, SIGTERM);
        return wait_exit();
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> exit_code_;
};

constexpr const char* kSetupCompleted = "🔍 DEBUG: Setup completed";
constexpr const char* kSetupStarted = "🚀 Vasten Quire setup started";

TEST(Startup, RemembersTheExistingCommandLinePathsInOrder) {
    IsolatedUser user;
    const auto a = user.pdf("home", "a.pdf");
    const auto b = user.pdf("home", "b.pdf");

    Launch first(user, {b.string(), (user.folder("home") / "missing.pdf").string(), "--flag", a.string()},
                 user.folder("home"));
    ASSERT_TRUE(user.wait_for(kSetupCompleted));
    const auto lines = user.messages();
    Lines initial;
    for (const auto& line : lines) {
        if (line.starts_with("📂 Initial file from command line: ")) initial.push_back(line);
    }
    EXPECT_EQ(initial, (Lines{"📂 Initial file from command line: " + b.string(),
                              "📂 Initial file from command line: " + a.string()}));
    EXPECT_EQ(user.count("📂 File stored for later retrieval: " + b.string()), 1u);
    EXPECT_EQ(user.count("🚀 Starting bundled backend in background"), 1u);
    EXPECT_EQ(first.terminate(), 0);
}

TEST(Startup, ProvisioningFailureShowsTheBoxStartsNothingAndEndsWithOne) {
    IsolatedUser user;
    vq::testing::write_text_file(user.folder("programdata") / "Vasten Quire" / "tarnwell-provisioning.json",
                                 "{ not json");
    const auto a = user.pdf("home", "a.pdf");

    Launch launch(user, {a.string()}, user.folder("home"), {"VQ_TEST_AUTO_CLOSE_DIALOGS_MS=300"});
    EXPECT_EQ(launch.wait_exit(), 1);
    const auto lines = user.messages();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("⚠️ Failed to apply provisioning file: ") &&
               line.find("tarnwell-provisioning.json") != std::string::npos;
    }));
    for (const auto& line : lines) {
        EXPECT_FALSE(line.starts_with("📂 Initial file from command line") || line == kSetupCompleted ||
                     line.starts_with("🚀 Starting bundled backend"))
            << line;
    }
}

TEST(SecondInstance, LaterLaunchesHandOverAndExitZeroWithoutASetupOfTheirOwn) {
    IsolatedUser user;
    const auto a = user.pdf("home", "a.pdf");
    const auto b = user.pdf("elsewhere", "b.pdf");
    Launch first(user, {}, user.folder("home"));
    ASSERT_TRUE(user.wait_for(kSetupCompleted));

    {
        Launch second(user, {a.string()}, user.folder("home"));
        EXPECT_EQ(second.wait_exit(), 0);
    }
    EXPECT_TRUE(user.wait_for("📂 Forwarding 1 file(s) to existing window 'main'"));
    EXPECT_TRUE(user.wait_for("📂 File stored for later retrieval: " + a.string()));
    EXPECT_EQ(user.count("📂 Second instance detected with args: [\"" + std::string(VQ_APP_BINARY) + "\", \"" +
                         a.string() + "\"]"),
              1u);

    // A relative name counts from the later launch's own folder, not the running instance's.
    {
        Launch relative(user, {"b.pdf"}, user.folder("elsewhere"));
        EXPECT_EQ(relative.wait_exit(), 0);
    }
    EXPECT_TRUE(user.wait_for("📂 File stored for later retrieval: " + b.string()));

    {
        Launch link(user, {"vastenquire://open/doc?id=7"}, user.folder("home"));
        EXPECT_EQ(link.wait_exit(), 0);
    }
    EXPECT_TRUE(user.wait_for("🔗 Dispatching deep link: vastenquire://open/doc?id=7"));

    // With a second argument the URL is only an argument: no deep link, the file still goes.
    {
        Launch both(user, {"vastenquire://open/other", a.string()}, user.folder("home"));
        EXPECT_EQ(both.wait_exit(), 0);
    }
    EXPECT_TRUE(user.wait_for("📂 File stored for later retrieval: " + a.string(), 2));
    {
        // Events are handled in order: once this one is dispatched, a wrong one would have been too.
        Launch sentinel(user, {"vastenquire://sentinel"}, user.folder("home"));
        EXPECT_EQ(sentinel.wait_exit(), 0);
    }
    EXPECT_TRUE(user.wait_for("🔗 Dispatching deep link: vastenquire://sentinel"));
    EXPECT_EQ(user.count("🔗 Dispatching deep link: vastenquire://open/other"), 0u);

    EXPECT_EQ(user.count(kSetupStarted), 1u);
    EXPECT_EQ(first.terminate(), 0);
}

}  // namespace
}  // namespace vq::app
