#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::app::commands::files {

// A path as its components: "/" separates, repeated separators and "." components after the first
// position do not count, ".." is a name like any other (it is not resolved).
struct PathComponents {
    bool absolute = false;
    std::vector<std::string> parts;  // without the root; a leading "." stays as a part

    friend bool operator==(const PathComponents&, const PathComponents&) = default;
    friend auto operator<=>(const PathComponents&, const PathComponents&) = default;
};

[[nodiscard]] PathComponents split_path(std::string_view path);
[[nodiscard]] std::string join_components(const PathComponents& components);

// The path less its last component. "a" has the empty path as parent; "/" and "" have none.
[[nodiscard]] std::optional<std::string> parent_path(std::string_view path);

// The last component when it is a plain name (not ".." and not a leading ".").
[[nodiscard]] std::optional<std::string> file_name(std::string_view path);

}  // namespace vq::app::commands::files
