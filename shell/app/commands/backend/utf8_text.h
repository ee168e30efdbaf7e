#pragma once

#include <string>
#include <string_view>

namespace vq::app::commands::backend {

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

// Invalid sequences become U+FFFD, as the server's output and odd file names are shown in the log.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

}  // namespace vq::app::commands::backend
