/*
 * Translates inotify records into watch events with two pieces of state: the folder spellings
 * known for each watch descriptor, and the created files whose close is still awaited. translate
 * handles lost notifications and ended watches first, since these need no path, then resolves the
 * entry's paths and tests the event bits. A creation may be held back in the pending set; a close
 * turns it into a created event, while a rename or delete drops it.
 */
#include "platform/file_watch/inotify_translator.h"

#include <sys/inotify.h>
#include <sys/stat.h>

#include <algorithm>

namespace vq::platform {
namespace {

// A folder already ending in a slash gets no second one: "/" and "a" give "/a".
std::string join(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

WatchEvent make_event(WatchEventKind kind, std::vector<std::string> paths) {
    WatchEvent event;
    event.kind = kind;
    event.paths = std::move(paths);
    return event;
}

WatchEvent rescan_event() {
    WatchEvent event = make_event(WatchEventKind::other, {});
    event.rescan = true;
    return event;
}

// lstat keeps a symbolic link from passing as its target. Making a link of either kind does not
// open it, so no close would follow to report it. An entry that is already gone counts as not
// fresh.
bool is_fresh_single_link_file(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    return S_ISREG(info.st_mode) && info.st_nlink == 1;
}

}  // namespace

// IN_CLOSE_NOWRITE is needed for files created through a read-only open, which would otherwise
// stay pending after their close. IN_ONLYDIR makes adding a watch fail for anything but a folder.
std::uint32_t folder_watch_mask() {
    return IN_CREATE | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
           IN_DELETE | IN_ONLYDIR | IN_EXCL_UNLINK;
}

void InotifyTranslator::add_folder(int wd, const std::string& folder) {
    auto& spellings = folders_[wd];
    if (std::find(spellings.begin(), spellings.end(), folder) == spellings.end()) spellings.push_back(folder);
}

std::vector<std::string> InotifyTranslator::paths_for(int wd, const std::string& name) const {
    std::vector<std::string> paths;
    auto found = folders_.find(wd);
    // An unknown descriptor, or a record about the folder itself, which has no name, gives no
    // paths.
    if (found == folders_.end() || name.empty()) return paths;
    for (const auto& folder : found->second) paths.push_back(join(folder, name));
    return paths;
}

bool InotifyTranslator::take_pending(int wd, const std::string& name) {
    return pending_creations_.erase({wd, name}) > 0;
}

std::vector<WatchEvent> InotifyTranslator::translate(const InotifyRecord& record) {
    const std::uint32_t mask = record.mask;
    if (mask & (IN_Q_OVERFLOW | IN_UNMOUNT)) {
        // What was pending may have been lost with the rest; the rescan covers it.
        pending_creations_.clear();
        return {rescan_event()};
    }
    if (mask & IN_IGNORED) {
        folders_.erase(record.wd);
        std::erase_if(pending_creations_, [&](const auto& entry) { return entry.first == record.wd; });
        return {};
    }
    auto paths = paths_for(record.wd, record.name);
    if (paths.empty()) return {};

    if (mask & IN_CREATE) {
        // With 4096 files pending, a further creation is reported at once, and its writing close
        // then comes out as modified. The first spelling is enough for the check, as all of them
        // name the same folder.
        if (!(mask & IN_ISDIR) && pending_creations_.size() < kMaxPendingCreations &&
            is_fresh_single_link_file(paths.front())) {
            pending_creations_.insert({record.wd, record.name});
            return {};
        }
        return {make_event(WatchEventKind::created, std::move(paths))};
    }
    if (mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
        if (take_pending(record.wd, record.name))
            return {make_event(WatchEventKind::created, std::move(paths))};
        if (!(mask & IN_CLOSE_WRITE)) return {};
        WatchEvent event = make_event(WatchEventKind::modified, std::move(paths));
        event.modify = ModifyKind::data;
        return {event};
    }
    if (mask & IN_ATTRIB) {
        // A file still being created is reported when its creator closes it.
        if (pending_creations_.contains({record.wd, record.name})) return {};
        WatchEvent event = make_event(WatchEventKind::modified, std::move(paths));
        event.modify = ModifyKind::metadata;
        return {event};
    }
    if (mask & (IN_MOVED_FROM | IN_MOVED_TO)) {
        // A later close under the old name must not be reported as a creation.
        take_pending(record.wd, record.name);
        WatchEvent event = make_event(WatchEventKind::modified, std::move(paths));
        event.modify = ModifyKind::name;
        return {event};
    }
    if (mask & IN_DELETE) {
        take_pending(record.wd, record.name);
        WatchEvent event = make_event(WatchEventKind::removed, std::move(paths));
        event.remove = (mask & IN_ISDIR) ? RemoveKind::folder : RemoveKind::file;
        return {event};
    }
    return {};
}

}  // namespace vq::platform
