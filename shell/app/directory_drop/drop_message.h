#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/files/dropped_paths.h"

namespace vq::app::directory_drop {

// WebKit cannot hand a page's File objects to native code, so the page describes
// each dropped object (name, size, last-modified time of a File; nothing for
// anything else) and the native side finds it among the paths of the last drop
// the web view saw.
using DroppedItem = std::optional<commands::files::DroppedFile>;

struct DropMessage {
    // The posted message when the page posted a string; none for any other value.
    std::optional<std::string> text;
    // The address of the page that posted it.
    std::string source_url;
    std::vector<DroppedItem> items;
};

// Only pages of the application's own assets, and http(s) pages that the
// navigation policy allows (localhost, 127.0.0.1, the asset host).
[[nodiscard]] bool is_trusted_message_source(std::string_view url);

// The recorded path a described item stands for: a path of the drop with the
// item's name, and when several have it, the one whose metadata fits the description.
[[nodiscard]] std::optional<std::string> find_dropped_path(const commands::files::DroppedFile& item,
                                                           const std::vector<std::string>& recorded);

// One entry per item: the item's path when it names an existing file (links
// followed) that is not a folder, else none.
[[nodiscard]] std::vector<std::optional<std::string>> collect_dropped_file_paths(
    const std::vector<DroppedItem>& items, const std::vector<std::string>& recorded);

// WebKitGTK gives a page neither File objects nor addresses for a desktop drop,
// so a file-drop request without items stands for the whole last drop on the
// view: one entry per recorded path, the path when it names a file, else none.
// Only what the user dropped can come back, never a path the page names.
[[nodiscard]] std::vector<std::optional<std::string>> last_drop_file_paths(
    const std::vector<std::string>& recorded);

// The path of the one dropped item when it names an existing folder.
[[nodiscard]] std::optional<std::string> dropped_folder_path(const std::vector<DroppedItem>& items,
                                                             const std::vector<std::string>& recorded);

// The reply text for a message, or none when the message is to be ignored.
[[nodiscard]] std::optional<std::string> handle_drop_message(const DropMessage& message,
                                                             const std::vector<std::string>& recorded);

}  // namespace vq::app::directory_drop
