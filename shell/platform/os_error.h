#pragma once

#include <string>

namespace vq::platform {

// The text every module shows for an operating-system error: the system's
// description followed by its number, e.g. "No such file or directory (os error 2)".
[[nodiscard]] std::string os_error_text(int error_number);

}  // namespace vq::platform
