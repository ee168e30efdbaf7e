#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/commands/files/path_components.h"

namespace vq::app::commands::files {

// Keys compare and hash by components, so "/a//b/./c" and "/a/b/c" are one key.
struct PathKeyHash {
    std::size_t operator()(const PathComponents& key) const noexcept;
};

using PathsByKey = std::unordered_map<PathComponents, std::vector<std::string>, PathKeyHash>;

// Immutable once published: the watcher's thread matches notifications against it without a lock.
struct WatchLookup {
    PathsByKey by_file;    // file key -> the requested paths it stands for
    PathsByKey by_folder;  // folder key -> the requested paths whose file lies in it
};

struct WatchPlan {
    WatchLookup lookup;
    // Folders to watch, each once, ordered by components; the value is the folder as first written.
    std::map<PathComponents, std::string> folders;
};

// Builds the lookup and the folder set from every requested path. A path that is not absolute, has no
// parent folder or does not end in a plain name is logged "⚠️ Not a watchable file path: {}" and left
// out. Each file is keyed under its folder as written and as the system resolves it, by its name as
// written and as stored on disk, so that notifications under either spelling find it.
[[nodiscard]] WatchPlan build_watch_plan(const std::vector<std::string>& requested);

// Appends a copy of `path` unless the same bytes are already in `list`.
void push_unique_path(std::vector<std::string>& list, const std::string& path);

}  // namespace vq::app::commands::files
