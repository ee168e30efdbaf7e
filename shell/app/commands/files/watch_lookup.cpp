/*
 * Turns the requested paths into hash maps for matching notifications and a set of folders to
 * watch. build_watch_plan drops what is_watchable rejects, then enters each remaining path under
 * every spelling of its folder and name, with push_unique_path absorbing spellings that coincide.
 */
#include "app/commands/files/watch_lookup.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "app/commands/files/file_metadata.h"
#include "app/utils/logging.h"

namespace vq::app::commands::files {
namespace {

PathComponents child_key(PathComponents folder, const std::string& name) {
    folder.parts.push_back(name);
    return folder;
}

// These checks are what allow build_watch_plan to dereference parent_path and file_name without
// testing them.
bool is_watchable(const std::string& path) {
    PathComponents components = split_path(path);
    return components.absolute && !components.parts.empty() && file_name(path).has_value();
}

}  // namespace

std::size_t PathKeyHash::operator()(const PathComponents& key) const noexcept {
    // The absolute flag goes into the seed, so "/a" and "a" start from different values.
    std::size_t seed = key.absolute ? 0x9e3779b9U : 0U;
    for (const auto& part : key.parts) {
        seed ^= std::hash<std::string>{}(part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}

void push_unique_path(std::vector<std::string>& list, const std::string& path) {
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

WatchPlan build_watch_plan(const std::vector<std::string>& requested) {
    WatchPlan plan;
    for (const auto& path : requested) {
        if (!is_watchable(path)) {
            append_log("⚠️ Not a watchable file path: " + path);
            continue;
        }
        const std::string written_folder = *parent_path(path);
        const std::string name = *file_name(path);
        // A folder that cannot be resolved falls back to its written form, and both loop passes
        // below then hit the same keys.
        const std::string resolved_folder = canonical_path(written_folder).value_or(written_folder);
        std::optional<std::string> stored_name;
        if (auto resolved_file = canonical_path(path)) stored_name = file_name(*resolved_file);

        // For "/l/a.pdf", with /l resolving to /d and the file stored as "A.pdf", the file keys
        // are /l/a.pdf, /l/A.pdf, /d/a.pdf and /d/A.pdf.
        for (const auto& folder : {written_folder, resolved_folder}) {
            PathComponents folder_key = split_path(folder);
            push_unique_path(plan.lookup.by_file[child_key(folder_key, name)], path);
            push_unique_path(plan.lookup.by_folder[folder_key], path);
            if (stored_name) push_unique_path(plan.lookup.by_file[child_key(folder_key, *stored_name)], path);
        }
        // emplace keeps an existing entry, so the first spelling wins.
        plan.folders.emplace(split_path(written_folder), written_folder);
    }
    return plan;
}

}  // namespace vq::app::commands::files
