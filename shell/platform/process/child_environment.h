#pragma once

#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace vq::platform {

// The environment block of a child: `inherited` ("NAME=value" entries) with each
// added pair applied in order, replacing an entry of the same name in place.
// Names holding "=" or NUL and values holding NUL cannot be passed and are refused.
[[nodiscard]] std::expected<std::vector<std::string>, std::string> build_child_environment(
    const std::vector<std::string>& inherited, const std::vector<std::pair<std::string, std::string>>& added);

// The calling process's environment as "NAME=value" entries.
[[nodiscard]] std::vector<std::string> current_environment();

}  // namespace vq::platform
