#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace vq::app::commands::updater {

// How this process was started: the program's path and its argument list
// (program name first).
struct LaunchCommand {
    std::filesystem::path executable;
    std::vector<std::string> arguments;
};

// Read from /proc/self. Take it at start-up: once an update has swapped the
// install folder, /proc/self/exe names the removed old file instead of the path
// where the new program now lies.
[[nodiscard]] std::expected<LaunchCommand, std::string> launch_command_of_this_process();

// Replaces this process's program with `command` (no shell involved), with
// every signal unblocked, no signal ignored and no inherited descriptor beyond
// 0, 1 and 2, as a fresh start would have. Returns only when that fails, with
// the reason; the process is then as it was.
[[nodiscard]] std::string exec_in_place(const LaunchCommand& command);

}  // namespace vq::app::commands::updater
