#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "app/commands/window/window_host.h"

namespace vq::app::commands::window {

// Numbers of further windows ("main-2", "main-3", ...): taken once each, never given back, also when
// the window then fails to open.
std::atomic<std::uint32_t>& NEXT_WINDOW_NUMBER();

inline constexpr const char* kFilesChangedEvent = "files-changed";
inline constexpr const char* kWindowFilesReadyEvent = "window-files-ready";
// The answer when the main loop dropped the window task without running it.
inline constexpr const char* kChannelClosed = "channel closed";

// Body of open_in_new_window, run on a worker thread: the paths that exist go into the opened-file
// list and a new window is told with "files-changed". Answers the new label, or the window builder's,
// the hand-over's or the channel's error text.
[[nodiscard]] std::expected<std::string, std::string> open_in_new_window(const WindowHost& host,
                                                                         std::vector<std::string> paths);

// Body of open_files_in_new_window, run on a worker thread: the ids wait under the new window's label
// and the window is told with "window-files-ready". Answers as open_in_new_window.
[[nodiscard]] std::expected<std::string, std::string> open_files_in_new_window(
    const WindowHost& host, std::vector<std::string> file_ids);

// The paths whose metadata can be read (links followed), in order; each other one is logged
// "⚠️ Ignoring non-existent path for new window: {}".
[[nodiscard]] std::vector<std::string> keep_existing_paths(const std::vector<std::string>& paths);

// Main thread only: stores the paths, builds the window, logs and emits. Answers the label.
[[nodiscard]] std::expected<std::string, std::string> spawn_window_with_files(
    const WindowHost& host, const std::vector<std::string>& paths);

}  // namespace vq::app::commands::window
