#pragma once

#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace vq::app {

// The shell log: every module reports through append_log. A line is the Unix
// time in seconds, ": " and the message; the last 100 lines stay in memory.
void append_log(std::string message);

// A copy of the ring, oldest line first.
[[nodiscard]] std::vector<std::string> recent_log_lines();

// Body of the get_tauri_logs command: the ring as a JSON array text.
[[nodiscard]] std::string get_tauri_logs_json();

// "<product data folder>/logs/tauri-backend.log", formed anew on every call.
[[nodiscard]] std::filesystem::path log_file_path();

inline constexpr std::size_t kLogRingCapacity = 100;

struct LogRing {
    std::mutex mutex;
    std::deque<std::string> lines;
};

// The process-wide ring; exposed for the lock-order rule (a module's own lock first, then this one).
LogRing& LOG_RING();

}  // namespace vq::app
