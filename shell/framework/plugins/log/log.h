#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

// The level-based log: records carry a level and a target (the module path, e.g.
// "app_lib::commands::auth"). It shares nothing with the shell log (append_log).
namespace vq::fw::log {

// Lower is more severe; a record passes when its level is at most the maximum level.
enum class Level { error = 1, warn = 2, info = 3, debug = 4, trace = 5 };

inline constexpr Level kDefaultMaxLevel = Level::info;

// "ERROR", "WARN", "INFO", "DEBUG" or "TRACE".
[[nodiscard]] std::string_view level_name(Level level);

void set_max_level(Level level);
[[nodiscard]] Level max_level();
[[nodiscard]] bool enabled(Level level);

// Where formatted lines go (without a trailing line feed). An empty sink restores
// the default output, standard error.
using Sink = std::function<void(const std::string& line)>;
void set_sink(Sink sink);

// "[YYYY-MM-DD][HH:MM:SS][target][LEVEL] message" in local time.
[[nodiscard]] std::string format_record(std::chrono::system_clock::time_point when, Level level,
                                        std::string_view target, std::string_view message);

// Formats and writes the record when its level is enabled; never fails the caller.
void write(Level level, std::string_view target, std::string_view message);

inline void error(std::string_view target, std::string_view message) {
    write(Level::error, target, message);
}
inline void warn(std::string_view target, std::string_view message) {
    write(Level::warn, target, message);
}
inline void info(std::string_view target, std::string_view message) {
    write(Level::info, target, message);
}
inline void debug(std::string_view target, std::string_view message) {
    write(Level::debug, target, message);
}
inline void trace(std::string_view target, std::string_view message) {
    write(Level::trace, target, message);
}

}  // namespace vq::fw::log
