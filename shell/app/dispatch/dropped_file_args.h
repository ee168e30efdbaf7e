#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vq::app::dispatch {

// A file the page saw dropped: {"size", "name", "lastModified" (ms since 1970)}.
struct DroppedFile {
    std::uint64_t size = 0;
    std::string name;
    std::uint64_t last_modified = 0;
    friend bool operator==(const DroppedFile&, const DroppedFile&) = default;
};

// Reads the `files` argument: a sequence of DroppedFile objects (or of [size, name, lastModified]).
// The error is the JSON reader's message, e.g. "missing field `name`".
[[nodiscard]] std::expected<std::vector<DroppedFile>, std::string> read_dropped_files(
    const nlohmann::json& value);

}  // namespace vq::app::dispatch
