#pragma once

#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/commands/files/watch_lookup.h"
#include "app/commands/window/window_host.h"
#include "platform/file_watch/file_watcher.h"
#include "platform/file_watch/watch_event.h"

namespace vq::app::commands::files {

using window::WindowHost;

// The disk-watch globals. Lock order inside a reconfiguration: DISK_WATCHER (held throughout), then
// WATCH_REGISTRY (released before going on), then WATCH_LOOKUP (released at once), then
// WATCHED_FOLDERS. The watcher's thread takes only WATCH_LOOKUP, and only to copy the snapshot.
struct WatchRegistry {
    std::mutex mutex;
    std::map<std::string, std::vector<std::string>> paths_by_label;  // each window's list, as given
};
struct WatchLookupSlot {
    std::mutex mutex;
    std::shared_ptr<const WatchLookup> current;
};
struct WatchedFolders {
    std::mutex mutex;
    std::map<PathComponents, std::string> folders;  // the folders the current watcher watches
};
struct DiskWatcherSlot {
    std::mutex mutex;
    std::unique_ptr<platform::FileWatcher> watcher;
};

WatchRegistry& WATCH_REGISTRY();
WatchLookupSlot& WATCH_LOOKUP();
WatchedFolders& WATCHED_FOLDERS();
DiskWatcherSlot& DISK_WATCHER();

inline constexpr const char* kDiskFilesChangedEvent = "disk-files-changed";

// Body of the watch_disk_paths command: the calling window's list becomes `paths`, then the watcher
// follows all windows' lists. Runs synchronously; the error is the watcher's creation error.
[[nodiscard]] std::expected<void, std::string> watch_disk_paths(const WindowHost& host,
                                                                const std::string& calling_label,
                                                                std::vector<std::string> paths);

// Body of the unwatch_disk_paths command.
[[nodiscard]] std::expected<void, std::string> unwatch_disk_paths(const WindowHost& host,
                                                                  const std::string& calling_label);

// For the run-event handler when a window is destroyed; logs its failure instead of answering it.
void release_window_watches(const WindowHost& host, const std::string& label);

// One reconfiguration: updates the registry for `label` (dropping windows not in `open_labels`),
// publishes a new lookup and, when the wanted folders changed, replaces the watcher whole.
[[nodiscard]] std::expected<void, std::string> sync_disk_watches(const WindowHost& host,
                                                                 const std::string& label,
                                                                 std::vector<std::string> requested,
                                                                 const std::vector<std::string>& open_labels);

// The watcher's handler: emits "disk-files-changed" to every window with the requested paths that a
// notification concerns, each once.
void on_disk_event(const WindowHost& host, platform::WatchResult result);

}  // namespace vq::app::commands::files
