#pragma once

#include <string>
#include <string_view>

namespace vq::app::commands::auth {

// The address without its whole run of trailing "/"; nothing else is changed.
[[nodiscard]] std::string strip_trailing_slashes(std::string_view address);

}  // namespace vq::app::commands::auth
