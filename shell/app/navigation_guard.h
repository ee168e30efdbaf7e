#pragma once

#include <string_view>

namespace vq::app {

// Whether the application's web views may show a URL: its own scheme, about:, blob: and data:, and
// http(s) to localhost, 127.0.0.1 or tauri.localhost. Scheme and host are read as WebKit's own URL
// parser reads them, so the verdict holds for exactly the address WebKit navigates to (upper case,
// "127.1", a bare "%" in a path or query); port, user information, path, query and fragment play
// no part. Usable from any thread.
[[nodiscard]] bool is_allowed_navigation_url(std::string_view url);

// The navigation hook of the "navigation-guard" plugin: allows what the policy allows; refuses and logs
// "🚫 Blocked webview navigation to: {}" for everything else.
[[nodiscard]] bool block_disallowed_navigation(std::string_view window_label, std::string_view url);

}  // namespace vq::app
