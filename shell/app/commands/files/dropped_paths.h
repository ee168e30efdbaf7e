#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vq::app::commands::files {

// A dropped file as the page's File object describes it.
struct DroppedFile {
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t last_modified = 0;  // milliseconds since 1970
};

// Reads the `files` argument (objects or three-element arrays); a failure is the
// whole "invalid args `files` for command `resolve_dropped_file_paths`: ..." text.
[[nodiscard]] std::expected<std::vector<DroppedFile>, std::string> read_dropped_files(
    const nlohmann::json& args);

// Same name (letter case counts), a regular file after following links, same size,
// same whole second of its last write. Only reads metadata.
[[nodiscard]] bool dropped_file_matches(const DroppedFile& file, const std::string& path);

// The one candidate that matches; none when no candidate or more than one does.
[[nodiscard]] std::optional<std::string> match_dropped_file(const DroppedFile& file,
                                                            const std::vector<std::string>& candidates);

// Takes every path out of DROPPED_PATHS (leaving it empty) and answers, per file, the
// matching path or null.
[[nodiscard]] nlohmann::json resolve_dropped_file_paths(const std::vector<DroppedFile>& files);

// The command with its call arguments: {"files": [...]}.
[[nodiscard]] std::expected<nlohmann::json, std::string> resolve_dropped_file_paths_command(
    const nlohmann::json& args);

// The paths of the latest native drop replace whatever DROPPED_PATHS held.
void replace_dropped_paths(std::vector<std::string> paths);

}  // namespace vq::app::commands::files
