#pragma once

#include <string_view>

namespace vq::app {

// Assembles the application and hands the main thread to the window event loop;
// never returns (the process ends from the event loop). `--automation` lets
// WebKit's WebDriver drive the windows.
[[noreturn]] void run_application(int argc, char** argv);

// Whether the application's web views may show a URL: its own scheme, about:,
// blob: and data:, and http(s) to localhost, 127.0.0.1 or tauri.localhost.
[[nodiscard]] bool is_allowed_navigation_url(std::string_view url);

// The navigation hook of the "navigation-guard" plugin: refuses and logs every other URL.
[[nodiscard]] bool block_disallowed_navigation(std::string_view window_label, std::string_view url);

}  // namespace vq::app
