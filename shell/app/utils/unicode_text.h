#pragma once

#include <string>
#include <string_view>

namespace vq::app {

// Leading and trailing characters with the Unicode White_Space property removed.
[[nodiscard]] std::string trim_unicode_white_space(std::string_view text);

}  // namespace vq::app
