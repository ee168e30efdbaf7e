/*
 * Keeps one process-wide store of file ids per window label: adding appends to a label's list,
 * popping hands the list over and forgets it. Both hold the store's mutex while they touch the
 * map.
 */
#include "app/commands/files/window_files.h"

#include "app/utils/logging.h"

namespace vq::app::commands::files {

WindowFileIds& WINDOW_FILE_IDS() {
    // Built on the first call; the language guarantees that concurrent first calls construct it
    // once.
    static WindowFileIds ids;
    return ids;
}

void add_window_file_ids(const std::string& label, const std::vector<std::string>& ids) {
    auto& waiting = WINDOW_FILE_IDS();
    std::lock_guard lock(waiting.mutex);
    if (!waiting.ids_by_label) waiting.ids_by_label.emplace();
    auto& entry = (*waiting.ids_by_label)[label];
    entry.insert(entry.end(), ids.begin(), ids.end());
}

std::vector<std::string> pop_window_file_ids(const std::string& calling_label) {
    std::vector<std::string> ids;
    {
        auto& waiting = WINDOW_FILE_IDS();
        std::lock_guard lock(waiting.mutex);
        if (waiting.ids_by_label) {
            // extract removes the whole entry, so a second pop for the label yields nothing. An
            // unknown label gives an empty node, which tests false.
            if (auto node = waiting.ids_by_label->extract(calling_label)) ids = std::move(node.mapped());
        }
    }
    // Logged after the unlock: nothing is logged while the map is held.
    if (!ids.empty()) {
        append_log("📂 Returning " + std::to_string(ids.size()) + " stored file id(s) for window '" +
                   calling_label + "'");
    }
    return ids;
}

}  // namespace vq::app::commands::files
