#pragma once

#include <string_view>

namespace vq::app {

// Whether the application's web views may show a URL: its own scheme, about:, blob: and data:, and
// http(s) to localhost, 127.0.0.1 or tauri.localhost. The URL comes canonical from WebKit (scheme and
// host in lower case, IP addresses in their standard form). Usable from any thread.
[[nodiscard]] bool is_allowed_navigation_url(std::string_view url);

// The navigation hook of the "navigation-guard" plugin: allows what the policy allows; refuses and logs
// "🚫 Blocked webview navigation to: {}" for everything else.
[[nodiscard]] bool block_disallowed_navigation(std::string_view window_label, std::string_view url);

}  // namespace vq::app
