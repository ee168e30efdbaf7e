#pragma once

#include <expected>
#include <functional>
#include <string>

namespace vq::app::commands::auth {

// Hands a URL to whatever opens it; tests put a stand-in here.
using UrlOpener = std::function<std::expected<void, std::string>(const std::string& url)>;

// Opens the URL with the desktop's default handler for its scheme through GIO,
// never through a shell. Succeeds once the handler has been started.
std::expected<void, std::string> open_with_default_handler(const std::string& url);

}  // namespace vq::app::commands::auth
