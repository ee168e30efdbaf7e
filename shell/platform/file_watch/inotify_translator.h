#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_watch/watch_event.h"

namespace vq::platform {

// One record as read from an inotify descriptor.
struct InotifyRecord {
    int wd = -1;
    std::uint32_t mask = 0;
    std::string name;
};

// The inotify events a folder watch asks for; see InotifyTranslator for why these.
std::uint32_t folder_watch_mask();

// Turns raw inotify records into watch events, one record at a time.
//
// Mapping:
//   IN_CREATE (folder)         -> created
//   IN_CREATE (other entries)  -> created, except a fresh regular file with a single link: that one was
//                                 made by open(O_CREAT) and is reported once, as created, when its
//                                 creator closes it, so that a new file is seen once and complete
//   IN_CLOSE_WRITE             -> modified/data (a save in place is one notification, not one per write)
//   IN_ATTRIB                  -> modified/metadata
//   IN_MOVED_FROM, IN_MOVED_TO -> modified/name
//   IN_DELETE                  -> removed/file or removed/folder
//   IN_Q_OVERFLOW, IN_UNMOUNT  -> other with the rescan flag and no path
//   IN_IGNORED                 -> forgets the watch, no event
// Writes through a descriptor that stays open are seen when it is closed.
class InotifyTranslator {
  public:
    // A folder reached by two spellings shares one watch descriptor; each spelling gets its own path.
    void add_folder(int wd, const std::string& folder);

    [[nodiscard]] std::vector<WatchEvent> translate(const InotifyRecord& record);

    // Files created by open() whose creator has not closed them yet; bounded so that a program that
    // opens many files and keeps them open cannot grow this without limit.
    static constexpr std::size_t kMaxPendingCreations = 4096;

  private:
    [[nodiscard]] std::vector<std::string> paths_for(int wd, const std::string& name) const;
    bool take_pending(int wd, const std::string& name);

    std::map<int, std::vector<std::string>> folders_;
    std::set<std::pair<int, std::string>> pending_creations_;
};

}  // namespace vq::platform
