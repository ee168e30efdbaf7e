/*
 * Keeps one file watcher in step with the files that all open windows ask about, and tells the
 * windows when one of them changes. A reconfiguration holds the watcher lock from start to end: it
 * stores the calling window's list, builds a plan from all lists, publishes the plan's lookup as a
 * read-only snapshot, then keeps, replaces or drops the watcher. Notifications take the other
 * path: the handler copies the snapshot pointer, matches the changed paths against it and emits
 * one list of requested paths.
 */
#include "app/commands/files/disk_watch.h"

#include <algorithm>

#include "app/commands/files/disk_state.h"
#include "app/commands/files/file_metadata.h"
#include "app/utils/logging.h"

namespace vq::app::commands::files {
namespace {

using platform::ModifyKind;
using platform::RemoveKind;
using platform::WatchEvent;
using platform::WatchEventKind;

bool contains(const std::vector<std::string>& labels, const std::string& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// Answers the lists of all remaining windows joined together, so a path that two windows request
// appears twice. A label that isn't open ends up with no entry even when it brings a list.
std::vector<std::string> update_registry(const std::string& label, std::vector<std::string> requested,
                                         const std::vector<std::string>& open_labels) {
    auto& registry = WATCH_REGISTRY();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.paths_by_label,
                  [&](const auto& entry) { return !contains(open_labels, entry.first); });
    if (!requested.empty() && contains(open_labels, label)) {
        registry.paths_by_label[label] = std::move(requested);
    } else {
        registry.paths_by_label.erase(label);
    }
    std::vector<std::string> all;
    for (const auto& [_, paths] : registry.paths_by_label) all.insert(all.end(), paths.begin(), paths.end());
    return all;
}

// The snapshot is replaced, not edited, so a reader that still holds the old one can finish with
// it. `previous` is declared before the lock guard because locals are destroyed in reverse order.
void publish_lookup(WatchLookup lookup) {
    auto snapshot = std::make_shared<const WatchLookup>(std::move(lookup));
    std::shared_ptr<const WatchLookup> previous;  // freed after the unlock
    auto& slot = WATCH_LOOKUP();
    std::lock_guard lock(slot.mutex);
    previous = std::exchange(slot.current, std::move(snapshot));
}

// Null until the first reconfiguration has published a lookup.
std::shared_ptr<const WatchLookup> current_lookup() {
    auto& slot = WATCH_LOOKUP();
    std::lock_guard lock(slot.mutex);
    return slot.current;
}

// Whether a folder holding requested files was renamed or removed for good, rather than left in place
// or cut off on a volume that does not answer.
bool folder_is_gone(const std::string& path) {
    auto metadata = read_metadata(path);
    // Something other than a folder now bears the name, so the requested files can't be in it.
    if (metadata) return !metadata->directory();
    // If docs/sub is missing but docs is a folder, it is gone. If docs/top.pdf is a file,
    // docs/top.pdf/sub is also not found, yet its nearest ancestor is no folder, so it counts as
    // cut off. Other errors, such as a refused permission, prove nothing and answer false.
    if (classify(metadata.error()) == ErrorClass::not_found) return !nearest_ancestor_is_not_directory(path);
    return false;
}

// A cheap filter that spares a disk read for events such as a save or the removal of a file. An
// unspecified removal passes because it may concern a folder.
bool may_remove_a_folder(const WatchEvent& event) {
    if (event.kind == WatchEventKind::modified) return event.modify == ModifyKind::name;
    if (event.kind == WatchEventKind::removed) {
        return event.remove == RemoveKind::folder || event.remove == RemoveKind::unspecified;
    }
    return false;
}

std::vector<std::string> affected_paths(const WatchLookup& lookup, const WatchEvent& event) {
    std::vector<std::string> report;
    // Tested before the kind, since a rescan can arrive with kind `other` and no paths, which the
    // filter below would drop.
    if (event.rescan) {
        for (const auto& [_, paths] : lookup.by_file) {
            for (const auto& path : paths) push_unique_path(report, path);
        }
        return report;
    }
    if (event.kind != WatchEventKind::created && event.kind != WatchEventKind::modified &&
        event.kind != WatchEventKind::removed) {
        return report;
    }
    const bool check_folders = !lookup.by_folder.empty() && may_remove_a_folder(event);
    for (const auto& changed : event.paths) {
        const PathComponents key = split_path(changed);
        if (auto file = lookup.by_file.find(key); file != lookup.by_file.end()) {
            for (const auto& path : file->second) push_unique_path(report, path);
        }
        if (!check_folders) continue;
        auto folder = lookup.by_folder.find(key);
        // The lookup match comes first, so the disk is read only for folders that hold requested
        // files.
        if (folder != lookup.by_folder.end() && folder_is_gone(changed)) {
            for (const auto& path : folder->second) push_unique_path(report, path);
        }
    }
    return report;
}

// Steps under WATCHED_FOLDERS when folders are wanted: keep the watcher when nothing changed, else
// build a new one and swap it in only once its folders are registered.
std::expected<void, std::string> follow_wanted_folders(const WindowHost& host,
                                                       std::map<PathComponents, std::string> wanted,
                                                       std::unique_ptr<platform::FileWatcher>& current) {
    auto& watched = WATCHED_FOLDERS();
    std::lock_guard lock(watched.mutex);
    // Only the keys are compared, so another spelling of the same key doesn't cause a rebuild.
    // `watched` lists just the folders that were registered: if two are wanted and one failed, 1
    // differs from 2 and the next reconfiguration tries again.
    if (current && watched.folders.size() == wanted.size() &&
        std::equal(watched.folders.begin(), watched.folders.end(), wanted.begin(),
                   [](const auto& a, const auto& b) { return a.first == b.first; })) {
        return {};
    }
    // The handler keeps its own copy of the host because the watcher outlives this call. If
    // creation fails, the old watcher and its folder list stay in place.
    auto created = platform::FileWatcher::create(
        [host](platform::WatchResult result) { on_disk_event(host, std::move(result)); });
    if (!created) return std::unexpected(created.error());

    std::map<PathComponents, std::string> fresh;
    for (auto& [key, folder] : wanted) {
        // A folder that can't be watched is logged and left out; it doesn't fail the call or stop
        // the other folders.
        if (auto added = (*created)->watch_folder(folder); !added) {
            append_log("⚠️ Could not watch " + folder + ": " + added.error());
            continue;
        }
        fresh.emplace(key, std::move(folder));
    }
    append_log("👀 Watching " + std::to_string(fresh.size()) + " folder(s) for disk changes");
    watched.folders = std::move(fresh);
    current = std::move(*created);  // the old watcher ends only now
    return {};
}

}  // namespace

// The four accessors use function-local statics: each object is built on first use, thread-safely,
// and is shared by the whole process.
WatchRegistry& WATCH_REGISTRY() {
    static WatchRegistry registry;
    return registry;
}
WatchLookupSlot& WATCH_LOOKUP() {
    static WatchLookupSlot slot;
    return slot;
}
WatchedFolders& WATCHED_FOLDERS() {
    static WatchedFolders folders;
    return folders;
}
DiskWatcherSlot& DISK_WATCHER() {
    static DiskWatcherSlot slot;
    return slot;
}

std::expected<void, std::string> sync_disk_watches(const WindowHost& host, const std::string& label,
                                                   std::vector<std::string> requested,
                                                   const std::vector<std::string>& open_labels) {
    auto& disk_watcher = DISK_WATCHER();
    // Held to the end so that two reconfigurations can't mix one's lookup with the other's
    // watcher.
    std::lock_guard watcher_lock(disk_watcher.mutex);

    std::vector<std::string> all_requested = update_registry(label, std::move(requested), open_labels);
    WatchPlan plan = build_watch_plan(all_requested);
    // Published before the watcher changes, so the first notification from a new watcher already
    // finds its files.
    publish_lookup(std::move(plan.lookup));

    // Nothing is left to watch: the watcher ends and the folder list is emptied with it, so the
    // list keeps describing the current watcher.
    if (plan.folders.empty()) {
        disk_watcher.watcher.reset();
        auto& watched = WATCHED_FOLDERS();
        std::lock_guard lock(watched.mutex);
        watched.folders.clear();
        return {};
    }
    return follow_wanted_folders(host, std::move(plan.folders), disk_watcher.watcher);
}

std::expected<void, std::string> watch_disk_paths(const WindowHost& host, const std::string& calling_label,
                                                  std::vector<std::string> paths) {
    return sync_disk_watches(host, calling_label, std::move(paths), host.window_labels());
}

std::expected<void, std::string> unwatch_disk_paths(const WindowHost& host,
                                                    const std::string& calling_label) {
    // An empty list erases the window's entry, so unwatching is an ordinary reconfiguration.
    return sync_disk_watches(host, calling_label, {}, host.window_labels());
}

void release_window_watches(const WindowHost& host, const std::string& label) {
    // Releasing one window can still build a new watcher for the others, which is how it can fail.
    if (auto released = sync_disk_watches(host, label, {}, host.window_labels()); !released) {
        append_log("⚠️ Failed to release watches for " + label + ": " + released.error());
    }
}

void on_disk_event(const WindowHost& host, platform::WatchResult result) {
    if (!result) {
        append_log("⚠️ File watcher error: " + result.error());
        return;
    }
    // The lookup lock is already released here, so the disk reads in affected_paths and the
    // emission don't hold up a reconfiguration that wants to publish.
    auto lookup = current_lookup();
    if (!lookup) return;
    std::vector<std::string> report = affected_paths(*lookup, *result);
    if (report.empty()) return;
    if (auto emitted = host.emit_all(kDiskFilesChangedEvent, nlohmann::json(report)); !emitted) {
        append_log("⚠️ Failed to emit disk change event: " + emitted.error());
    }
}

}  // namespace vq::app::commands::files
