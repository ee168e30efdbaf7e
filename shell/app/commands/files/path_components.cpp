/*
 * Splits paths into components and derives parent and file name from them, purely on the text and
 * without asking the file system.
 */
#include "app/commands/files/path_components.h"

namespace vq::app::commands::files {

// "/a//./b/" is absolute with the parts "a" and "b": the empty pieces and the inner "." are
// dropped.
PathComponents split_path(std::string_view path) {
    PathComponents components;
    components.absolute = path.starts_with('/');
    std::size_t start = 0;
    // start may equal the size, after a trailing "/" or for an empty path; that last piece is
    // empty and is skipped.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        // "./a" keeps its ".", but "/./a" does not, as the "." there starts at 1.
        bool first_position = start == 0;
        if (!part.empty() && (part != "." || first_position)) components.parts.emplace_back(part);
        start = end + 1;
    }
    return components;
}

// Yields the normalised spelling, so the parent of "/a//b/" is "/a" and that of "/a" is "/".
std::string join_components(const PathComponents& components) {
    std::string joined = components.absolute ? "/" : "";
    for (std::size_t i = 0; i < components.parts.size(); ++i) {
        if (i > 0) joined += '/';
        joined += components.parts[i];
    }
    return joined;
}

std::optional<std::string> parent_path(std::string_view path) {
    PathComponents components = split_path(path);
    if (components.parts.empty()) return std::nullopt;
    components.parts.pop_back();
    return join_components(components);
}

// "a/" and "a/." both give "a".
std::optional<std::string> file_name(std::string_view path) {
    PathComponents components = split_path(path);
    if (components.parts.empty()) return std::nullopt;
    const std::string& last = components.parts.back();
    if (last == ".." || last == ".") return std::nullopt;
    return last;
}

}  // namespace vq::app::commands::files
