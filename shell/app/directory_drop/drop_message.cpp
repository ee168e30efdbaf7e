/*
 * Turns one drop request into its reply text, using the paths recorded for the view's last drop.
 * handle_drop_message checks the sender, the request type and the length of the id, then takes the
 * file or the folder branch. A refused request gives no reply text at all, while an item that
 * cannot be resolved gives an empty path inside a normal reply. Items carry no path of their own,
 * so they are matched by name against the recorded paths and the match is then looked up on disk.
 */
#include "app/directory_drop/drop_message.h"

#include <glib.h>

#include "app/commands/backend/utf8_text.h"
#include "app/commands/files/file_metadata.h"
#include "app/commands/files/path_components.h"
#include "app/directory_drop/drop_reply.h"
#include "app/directory_drop/drop_request.h"
#include "app/navigation_guard.h"

namespace vq::app::directory_drop {

namespace {

using commands::files::read_metadata;

std::string lower_scheme(std::string_view url) {
    gchar* scheme = g_uri_parse_scheme(std::string(url).c_str());
    if (scheme == nullptr) return {};
    gchar* lowered = g_ascii_strdown(scheme, -1);
    std::string out(lowered);
    g_free(lowered);
    g_free(scheme);
    return out;
}

// Not the opposite of names_folder: a path whose metadata cannot be read, such as a file deleted
// since the drop, is neither.
bool names_file(const std::string& path) {
    auto metadata = read_metadata(path);
    return metadata.has_value() && !metadata->folder;
}

bool names_folder(const std::string& path) {
    auto metadata = read_metadata(path);
    return metadata.has_value() && metadata->folder;
}

std::optional<std::string> path_of(const DroppedItem& item, const std::vector<std::string>& recorded) {
    if (!item) return std::nullopt;
    return find_dropped_path(*item, recorded);
}

}  // namespace

bool is_trusted_message_source(std::string_view url) {
    const std::string scheme = lower_scheme(url);
    if (scheme != "http" && scheme != "https" && scheme != "tauri") return false;
    return is_allowed_navigation_url(url);
}

std::optional<std::string> find_dropped_path(const commands::files::DroppedFile& item,
                                             const std::vector<std::string>& recorded) {
    std::vector<const std::string*> named;
    for (const auto& path : recorded) {
        if (commands::files::file_name(path) == item.name) named.push_back(&path);
    }
    if (named.empty()) return std::nullopt;
    // A name recorded once is enough: size and time are not compared here, so a differing
    // description still resolves.
    if (named.size() == 1) return *named.front();
    // Files of the same name from different folders: the description decides, and
    // when it fits more than one of them the item stays unresolved.
    std::vector<std::string> candidates;
    for (const auto* path : named) candidates.push_back(*path);
    return commands::files::match_dropped_file(item, candidates);
}

std::vector<std::optional<std::string>> collect_dropped_file_paths(const std::vector<DroppedItem>& items,
                                                                   const std::vector<std::string>& recorded) {
    std::vector<std::optional<std::string>> paths;
    paths.reserve(items.size());
    for (const auto& item : items) {
        auto path = path_of(item, recorded);
        // An unresolved item keeps its place, since the page matches paths to items by position: a
        // file, a folder and a malformed item give the file's path and two empty entries.
        paths.push_back(path && names_file(*path) ? path : std::nullopt);
    }
    return paths;
}

std::vector<std::optional<std::string>> last_drop_file_paths(const std::vector<std::string>& recorded) {
    std::vector<std::optional<std::string>> paths;
    paths.reserve(recorded.size());
    for (const auto& path : recorded) paths.push_back(names_file(path) ? std::optional(path) : std::nullopt);
    return paths;
}

std::optional<std::string> dropped_folder_path(const std::vector<DroppedItem>& items,
                                               const std::vector<std::string>& recorded) {
    // No items also ends here: unlike a file request, a folder request does not fall back to the
    // whole recorded drop.
    if (items.size() != 1) return std::nullopt;
    auto path = path_of(items.front(), recorded);
    if (!path || !names_folder(*path)) return std::nullopt;
    return path;
}

std::optional<std::string> handle_drop_message(const DropMessage& message,
                                               const std::vector<std::string>& recorded) {
    // The sender is checked before its text is read, so no page but the
    // application's own can make the reader work.
    if (!message.text || !is_trusted_message_source(message.source_url)) return std::nullopt;
    auto request = parse_drop_request(*message.text);
    if (!request) return std::nullopt;
    const bool file_drop = request->type == kFileDropType;
    if ((!file_drop && request->type != kFolderDropType) || request->request_id.size() > kMaxRequestIdBytes) {
        return std::nullopt;
    }
    if (file_drop) {
        auto paths = message.items.empty() ? last_drop_file_paths(recorded)
                                           : collect_dropped_file_paths(message.items, recorded);
        for (auto& path : paths) {
            // Converted only after the disk lookups, which need the original bytes; a path that is
            // not valid UTF-8 may change here and would no longer be found.
            if (path) path = commands::backend::utf8_lossy(*path);
        }
        return file_drop_reply(paths, request->request_id);
    }
    auto path = dropped_folder_path(message.items, recorded);
    if (path) path = commands::backend::utf8_lossy(*path);
    return folder_drop_reply(path, request->request_id);
}

}  // namespace vq::app::directory_drop
