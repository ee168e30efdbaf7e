#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace vq::app::commands::connection {

// Sets an unusable per-user provisioning file aside so that the user can correct
// it: a new file "tarnwell-provisioning.invalid-XXXXXX.json" beside it (created
// exclusively, 6 random letters or digits) receives the same bytes and is flushed
// to disk, then the original is deleted. Answers the recovery copy's path, or an
// error that begins with `problem` and names the step that failed.
[[nodiscard]] std::expected<std::filesystem::path, std::string> set_aside_provisioning_file(
    const std::filesystem::path& file, const std::string& problem);

}  // namespace vq::app::commands::connection
