#pragma once

#include <expected>
#include <optional>
#include <string>

#include "framework/app/app_handle.h"
#include "framework/window/window_config.h"

namespace vq::app::commands::window {

inline constexpr const char* kMainWindowLabel = "main";

// The settings every window of the application shares: the front end at `page`, titled with the
// product name, 1280×800 with a minimum of 1030×600, resizable, the platform's own frame. Files
// dropped on it arrive as drop run events.
[[nodiscard]] fw::WindowConfig app_window_config(const std::string& label, const std::string& page);

// Builds a window on the main thread (waiting for it from another thread). The error is the
// framework's text, unchanged; nothing is logged here.
[[nodiscard]] std::expected<fw::WindowHandle, std::string> build_app_window(const fw::AppHandle& app,
                                                                            const std::string& label,
                                                                            const std::string& page);

// The window "main" at "/", which leaves dropped files to its page.
[[nodiscard]] std::expected<fw::WindowHandle, std::string> build_main_window(const fw::AppHandle& app);

// The window to show something from outside in: the focused one, else "main", else any; none
// without windows.
[[nodiscard]] std::optional<std::string> target_window_label(const fw::AppHandle& app);

}  // namespace vq::app::commands::window
