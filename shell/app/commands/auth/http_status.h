#pragma once

#include <string>

namespace vq::app::commands::auth {

// "401 Unauthorized": the code, one space and its registered reason phrase, or
// "<unknown status code>" for a code without one.
[[nodiscard]] std::string status_display(long status);

}  // namespace vq::app::commands::auth
