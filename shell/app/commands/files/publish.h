#pragma once

#include <expected>
#include <string>

namespace vq::app::commands::files {

inline constexpr const char* kInvalidStagingFile = "Invalid processing staging file";

// Body of the publish_processing_file command: gives the staging file `temporary` (a regular file
// named "*.tmp" in the target's own folder) the name `path`, never replacing an existing file.
// Rule failures answer kInvalidStagingFile, failing system calls their "<text> (os error N)".
// The staging file is never deleted: when the publish fails it still holds the user's result.
[[nodiscard]] std::expected<void, std::string> publish_processing_file(const std::string& temporary,
                                                                       const std::string& path);

}  // namespace vq::app::commands::files
