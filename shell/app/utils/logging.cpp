/*
 * Sends each shell message to a bounded in-memory ring, a log file and standard output. append_log
 * stamps the message, stores it under the ring's mutex and releases that lock before any file or
 * console output, so slow output does not block readers of the ring. File trouble is reported
 * straight to stderr, since going through append_log again would recurse.
 */
#include "app/utils/logging.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/utils/folders.h"
#include "platform/fs/private_dirs.h"
#include "platform/os_error.h"

namespace vq::app {
namespace {

// A write may accept only part of the text, so the loop drops what was taken and sends the rest.
void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return;  // a closed or failing stream is not the caller's problem
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void report_on_stderr(const std::string& text) {
    write_all(STDERR_FILENO, text + "\n");
}

std::string unix_seconds_text() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    // Before the epoch the clock is plainly wrong; 0 keeps the line format intact.
    return std::to_string(seconds < 0 ? 0 : seconds);
}

void append_to_file(const std::string& line) {
    std::filesystem::path folder = app_data_dir() / "logs";
    if (auto created = platform::create_private_directories(folder); !created) {
        report_on_stderr("Failed to create log directory: " + created.error());
        return;
    }
    std::filesystem::path file = folder / "tauri-backend.log";
    // Opened anew for each record, so a log file deleted meanwhile comes back with the next
    // message. The mode 0600 matters only when the file is created.
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        report_on_stderr("Failed to open log file " + file.string() + ": " + platform::os_error_text(errno));
        return;
    }
    // One write call per record: O_APPEND keeps records of concurrent writers whole.
    std::string record = line + "\n";
    std::string_view rest = record;
    // Goes round again only after a short or interrupted write.
    while (!rest.empty()) {
        ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            report_on_stderr("Failed to write to log file: " + platform::os_error_text(errno));
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    ::close(fd);
}

}  // namespace

LogRing& LOG_RING() {
    // Built on first use, and the language makes that initialization thread-safe.
    static LogRing ring;
    return ring;
}

std::filesystem::path log_file_path() {
    return app_data_dir() / "logs" / "tauri-backend.log";
}

void append_log(std::string message) {
    std::string line = unix_seconds_text() + ": " + message;
    {
        auto& ring = LOG_RING();
        std::lock_guard lock(ring.mutex);
        ring.lines.push_back(line);
        while (ring.lines.size() > kLogRingCapacity) ring.lines.pop_front();
    }
    // Runs outside the lock, so with several threads the file order can differ from the ring
    // order.
    append_to_file(line);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    // Exactly one line feed ends the echo: "done" and "done\n" both print as "done\n".
    message.push_back('\n');
    write_all(STDOUT_FILENO, message);
}

std::vector<std::string> recent_log_lines() {
    auto& ring = LOG_RING();
    std::lock_guard lock(ring.mutex);
    // The copy is complete before the guard releases the mutex.
    return {ring.lines.begin(), ring.lines.end()};
}

std::string get_tauri_logs_json() {
    // The replace handler substitutes U+FFFD for invalid UTF-8, where the default handler would
    // throw.
    return nlohmann::json(recent_log_lines()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vq::app
