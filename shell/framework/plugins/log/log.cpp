#include "framework/plugins/log/log.h"

#include <fmt/format.h>

#include <cstdio>
#include <ctime>
#include <mutex>

namespace vq::fw::log {
namespace {

// The log plugin's only process-wide state: the facade is reachable from
// every module without a handle, as a logging facade has to be.
struct LoggerState {
    std::mutex mutex;
    Level max_level = kDefaultMaxLevel;
    Sink sink;
};

LoggerState& logger() {
    static LoggerState state;
    return state;
}

void write_to_stderr(const std::string& line) {
    // A closed or full standard error must not disturb the caller.
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace

std::string_view level_name(Level level) {
    switch (level) {
        case Level::error:
            return "ERROR";
        case Level::warn:
            return "WARN";
        case Level::info:
            return "INFO";
        case Level::debug:
            return "DEBUG";
        case Level::trace:
            return "TRACE";
    }
    return "TRACE";
}

void set_max_level(Level level) {
    std::lock_guard lock(logger().mutex);
    logger().max_level = level;
}

Level max_level() {
    std::lock_guard lock(logger().mutex);
    return logger().max_level;
}

bool enabled(Level level) {
    return static_cast<int>(level) <= static_cast<int>(max_level());
}

void set_sink(Sink sink) {
    std::lock_guard lock(logger().mutex);
    logger().sink = std::move(sink);
}

std::string format_record(std::chrono::system_clock::time_point when, Level level, std::string_view target,
                          std::string_view message) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    return fmt::format("[{:04}-{:02}-{:02}][{:02}:{:02}:{:02}][{}][{}] {}", local.tm_year + 1900,
                       local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, target,
                       level_name(level), message);
}

void write(Level level, std::string_view target, std::string_view message) {
    Sink sink;
    {
        std::lock_guard lock(logger().mutex);
        if (static_cast<int>(level) > static_cast<int>(logger().max_level)) return;
        sink = logger().sink;
    }
    // The sink runs outside the lock so that it may log or change settings itself.
    const std::string line = format_record(std::chrono::system_clock::now(), level, target, message);
    if (sink) {
        sink(line);
    } else {
        write_to_stderr(line);
    }
}

}  // namespace vq::fw::log
