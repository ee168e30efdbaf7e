/*
 * Starts the bundled server, hands out its port and stops it when the shell exits. A start first
 * consults the memo of a folder known to hold no server, then takes the start guard, locates the
 * runtime and the archive, spawns the process and releases the guard. The process, port and
 * shutdown file slots are shared with other threads, so they are read under their own mutexes. A
 * stop writes to the shutdown file, polls the exited flag and kills the process once the deadline
 * has passed.
 */
#include "app/commands/backend/backend_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>

#include "app/commands/backend/backend_state.h"
#include "app/commands/backend/resource_dir.h"
#include "app/commands/backend/resource_locator.h"
#include "app/commands/backend/server_launch.h"
#include "app/utils/logging.h"
#include "platform/os_error.h"

namespace vq::app::commands::backend {
namespace {

constexpr auto kStopDeadline = std::chrono::seconds(10);
constexpr auto kStopPollInterval = std::chrono::milliseconds(50);

// The mode chooses only the log text; the start itself goes the same way for each mode, and an
// unknown mode gets the SaaS line.
std::string_view mode_log_line(const std::string& mode) {
    if (mode == "local") return "💻 Running in Local-only mode - starting local backend";
    if (mode == "selfhosted") {
        return "🌐 Running in Self-Hosted mode - starting local backend (for hybrid execution support)";
    }
    return "☁️ Running in SaaS mode - starting local backend";
}

// An unset PATH gives nullopt and an empty one gives an empty string. The value is copied because
// later environment changes may invalidate getenv's pointer.
std::optional<std::string> inherited_path() {
    const char* value = std::getenv("PATH");
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// A resource folder in which no server runtime or archive was found, with the answer
// given then. Nothing installs a server while the shell runs, so the page's later
// attempts get that answer again without a search and without a log line each. A server
// that was found but failed to start is not remembered here and is sought again.
struct MissingServer {
    std::mutex mutex;
    // Holds one folder, the latest that missed: after a miss in A and then in B, A would be
    // searched again.
    std::optional<std::filesystem::path> resource_dir;
    std::string answer;
};

MissingServer& missing_server() {
    static MissingServer memo;
    return memo;
}

std::optional<std::string> known_missing(const std::filesystem::path& resource_dir) {
    auto& memo = missing_server();
    std::lock_guard lock(memo.mutex);
    // An empty optional compares unequal to every path, so nothing matches before the first miss
    // is recorded.
    if (memo.resource_dir != resource_dir) return std::nullopt;
    return memo.answer;
}

std::string remember_missing(const std::filesystem::path& resource_dir, std::string answer) {
    {
        // The inner scope drops the memo's lock before the log call, so the two locks are never
        // nested here.
        auto& memo = missing_server();
        std::lock_guard lock(memo.mutex);
        memo.resource_dir = resource_dir;
        memo.answer = answer;
    }
    append_log("ℹ️ No processing server is installed in " + quoted_path(resource_dir) +
               "; tools that need it stay unavailable and it is not looked for again until the next launch");
    return answer;
}

std::expected<std::filesystem::path, std::string> resource_dir_of(const BackendStartOptions& options) {
    if (options.resource_dir) return *options.resource_dir;
    return default_resource_dir();
}

// Everything after the start guard was taken; the caller releases the guard.
std::expected<std::string, std::string> start_with_guard_held(const BackendStartOptions& options) {
    auto resource_dir = resource_dir_of(options);
    if (!resource_dir) {
        std::string text = "❌ Failed to get resource directory: " + resource_dir.error();
        append_log(text);
        return std::unexpected(text);
    }
    append_log("🔍 Resource directory: " + quoted_path(*resource_dir));

    // The runtime is sought first, so a folder lacking both runtime and archive is remembered with
    // the runtime's error.
    auto java = find_bundled_java(*resource_dir);
    if (!java) return std::unexpected(remember_missing(*resource_dir, java.error()));
    auto jar = find_backend_jar(*resource_dir);
    if (!jar) return std::unexpected(remember_missing(*resource_dir, jar.error()));

    std::filesystem::path java_path = normalize_path(*java);
    std::filesystem::path jar_path = normalize_path(*jar);
    append_log("📦 Found JAR file: " + quoted_path(*jar));
    append_log("📦 Normalized JAR path: " + quoted_path(jar_path));
    append_log("📦 Normalized Java path: " + quoted_path(java_path));

    EnvironmentPairs ocr_pairs = ocr_environment(normalize_path(*resource_dir), inherited_path());
    append_log(ocr_pairs.empty() ? "🔍 No bundled OCR engine; the backend will look for tesseract on PATH"
                                 : "✅ Using the bundled OCR engine");

    if (auto started = start_backend_process(java_path, jar_path, ocr_pairs, options.login_agreement_enabled);
        !started) {
        return std::unexpected(started.error());
    }
    return std::string("Backend startup initiated successfully with bundled JRE");
}

void write_stop_request() {
    auto& slot = SHUTDOWN_FILE();
    // Holding the lock through the write keeps the path from being replaced halfway by code that
    // takes the same mutex.
    std::lock_guard lock(slot.mutex);
    if (!slot.path) return;
    int fd = ::open(slot.path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = fd >= 0 && ::write(fd, "stop", 4) == 4;
    // errno is saved before close, which may overwrite it.
    int error_number = errno;
    if (fd >= 0) ::close(fd);
    if (!written) append_log("Could not write shutdown file: " + platform::os_error_text(error_number));
}

}  // namespace

std::expected<std::string, std::string> start_backend(const BackendStartOptions& options) {
    // This comes before any logging and before the connection mode is looked at, so repeated
    // attempts on a known empty folder stay silent. If the folder itself cannot be determined, the
    // start goes on and start_with_guard_held reports that failure.
    if (auto resource_dir = resource_dir_of(options); resource_dir) {
        if (auto answer = known_missing(*resource_dir)) return std::unexpected(*answer);
    }
    append_log("🚀 start_backend() called - Attempting to start backend with bundled JRE...");
    if (!options.connection_mode) {
        std::string text = "❌ Failed to access connection state: " + options.connection_mode.error();
        append_log(text);
        return std::unexpected(text);
    }
    append_log(std::string(mode_log_line(*options.connection_mode)));

    // The refusal text is returned as a success value. The guard was not taken in this case, so it
    // must not be released either: that would clear the flag of the start that holds it.
    if (auto refusal = begin_backend_start()) return *refusal;
    auto result = start_with_guard_held(options);
    // Failures come back as values, so this release follows them too. With the flag left set,
    // later starts would be told that one is already in progress.
    end_backend_start();
    if (result) append_log("✅ Backend startup sequence completed, starting flag cleared");
    return result;
}

void start_backend_in_background(BackendStartOptions options) {
    append_log("🚀 Starting bundled backend in background");
    // The thread is detached and may outlive the caller, so it owns its copy of the options.
    std::thread([options = std::move(options)] {
        if (auto result = start_backend(options); !result)
            append_log("⚠️ Backend start failed: " + result.error());
    }).detach();
}

std::optional<std::uint16_t> get_backend_port() {
    auto& slot = BACKEND_PORT();
    std::lock_guard lock(slot.mutex);
    return slot.port;
}

void stop_backend_on_exit() {
    // The server stays in its slot until it has ended: the page is still alive while the
    // shell exits and may ask for a start when it sees the server go; with the slot
    // emptied early that start spawned a second server nobody stopped.
    pid_t pid_number = 0;
    std::uint64_t generation = 0;
    {
        auto& slot = BACKEND_PROCESS();
        std::lock_guard lock(slot.mutex);
        if (!slot.child) return;
        pid_number = slot.child->pid();
        generation = slot.generation;
    }
    const std::string pid = std::to_string(pid_number);
    append_log("App shutting down, stopping backend (PID: " + pid + ")");
    write_stop_request();

    auto deadline = std::chrono::steady_clock::now() + kStopDeadline;
    // The slot's lock is not held while waiting, because mark_backend_terminated needs it to
    // report the end. With a 50 ms pause, the 10 s allow about 200 checks.
    while (!BACKEND_EXITED().load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kStopPollInterval);
    }
    if (BACKEND_EXITED().load()) {
        append_log("Backend (PID: " + pid + ") stopped gracefully");
        return;
    }
    append_log("Backend (PID: " + pid + ") did not stop in time, killing");
    // Declared outside the locked block, so the handle is destroyed only after the slot's mutex
    // has been released.
    std::optional<platform::ChildProcess> killed;
    {
        auto& slot = BACKEND_PROCESS();
        std::lock_guard lock(slot.mutex);
        // The lock was free during the wait, so the server may have ended just after the last
        // check or a newer one may have taken the slot; neither case may lead to a kill.
        if (slot.generation != generation || !slot.child) return;
        (void)slot.child->kill();
        // Its watcher reports the end later and leaves a newer server alone.
        killed.swap(slot.child);
    }
}

}  // namespace vq::app::commands::backend
