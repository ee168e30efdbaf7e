#pragma once

#include <string>
#include <string_view>

namespace vq::app::commands::auth {

// The bytes as UTF-8, every invalid sequence replaced by U+FFFD.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

// Bytes of a response body decoded from the named character set into UTF-8;
// an empty or unknown name means UTF-8. Undecodable bytes become U+FFFD.
[[nodiscard]] std::string decode_text(std::string_view bytes, std::string_view charset);

[[nodiscard]] std::string ascii_lower(std::string_view text);

// The charset parameter of a Content-Type value, lower-cased; empty when none is named.
[[nodiscard]] std::string charset_of_content_type(std::string_view content_type);

}  // namespace vq::app::commands::auth
