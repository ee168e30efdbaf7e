#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace vq::app::commands::backend {

// Copies `source` into `destination` (created with missing parents), overwriting
// files; symbolic links are skipped. Stops at the first failure and returns its system text.
[[nodiscard]] std::expected<void, std::string> copy_dir_recursive(const std::filesystem::path& source,
                                                                  const std::filesystem::path& destination);

// An older layout kept the server's work files in "<data>/workspace"; they move up
// into the data folder once. Failures are logged and never stop the launch.
void migrate_legacy_workspace(const std::filesystem::path& data_dir);

}  // namespace vq::app::commands::backend
