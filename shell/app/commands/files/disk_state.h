#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace vq::app::commands::files {

enum class UnavailableReason { permission, offline, unknown };

struct PresentFile {
    std::uint64_t size = 0;
    std::uint64_t modified_ms = 0;  // whole milliseconds since 1970; 0 for earlier times
    friend bool operator==(const PresentFile&, const PresentFile&) = default;
};
struct GoneFile {
    friend bool operator==(const GoneFile&, const GoneFile&) = default;
};
struct UnavailableFile {
    UnavailableReason reason = UnavailableReason::unknown;
    friend bool operator==(const UnavailableFile&, const UnavailableFile&) = default;
};

using FileDiskState = std::variant<PresentFile, GoneFile, UnavailableFile>;

// Body of the file_disk_state command; never fails: every outcome on the disk is one of the states.
[[nodiscard]] FileDiskState file_disk_state(const std::string& path);

// {"availability":"present","size":..,"modifiedMs":..}, {"availability":"gone"} or
// {"availability":"unavailable","reason":".."}, members in that order.
[[nodiscard]] nlohmann::ordered_json to_json(const FileDiskState& state);

// True when the chain of folders above a path that was not found is cut off (no existing ancestor, the
// nearest existing one is not a directory, or one cannot be read); false when the nearest existing
// ancestor is a directory, i.e. the file is truly missing. Reads only metadata.
[[nodiscard]] bool nearest_ancestor_is_not_directory(const std::string& path);

}  // namespace vq::app::commands::files
