#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace vq::app::commands::auth {

// Reads the outcome of the authorization request from the callback address
// ("http://127.0.0.1" followed by the request target as received): the
// authorization code, or the failure text to show the user.
[[nodiscard]] std::expected<std::string, std::string> parse_oauth_callback(std::string_view callback_url);

}  // namespace vq::app::commands::auth
