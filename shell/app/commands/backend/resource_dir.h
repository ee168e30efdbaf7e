#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace vq::app::commands::backend {

// The application's resource folder: the folder of the running executable.
// VQ_RESOURCE_DIR, when set and not empty, names another one; it exists so that
// tests and development builds can point the shell at a prepared folder.
[[nodiscard]] std::expected<std::filesystem::path, std::string> default_resource_dir();

}  // namespace vq::app::commands::backend
