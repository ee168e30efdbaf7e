#pragma once

#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace vq::platform {

enum class WatchEventKind { accessed, created, modified, removed, other, unspecified };

// Only meaningful for WatchEventKind::modified; "name" is a rename from or to the path.
enum class ModifyKind { data, metadata, name, other, unspecified };

// Only meaningful for WatchEventKind::removed.
enum class RemoveKind { file, folder, other, unspecified };

// One notification of the watcher. Paths are the watched folder exactly as it was
// passed to watch_folder, joined with the entry's name as the kernel reports it.
struct WatchEvent {
    WatchEventKind kind = WatchEventKind::unspecified;
    ModifyKind modify = ModifyKind::unspecified;
    RemoveKind remove = RemoveKind::unspecified;
    std::vector<std::string> paths;
    // Notifications were lost: whoever relies on them must look at everything again.
    bool rescan = false;

    friend bool operator==(const WatchEvent&, const WatchEvent&) = default;
};

// An error carries its display text.
using WatchResult = std::expected<WatchEvent, std::string>;
using WatchHandler = std::function<void(WatchResult)>;

}  // namespace vq::platform
