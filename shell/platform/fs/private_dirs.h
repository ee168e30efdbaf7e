#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace vq::platform {

// Creates a folder and its missing parents; folders made here are 0700 so that
// per-user data is not readable by other users. Existing folders are left as they are.
[[nodiscard]] std::expected<void, std::string> create_private_directories(const std::filesystem::path& dir);

}  // namespace vq::platform
