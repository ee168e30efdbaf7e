#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vq::app::commands::files {

// File ids (keys of the front end's browser database) waiting for the further window they were opened
// in. The map comes into being with the first insert; an entry lives until its own window takes it.
struct WindowFileIds {
    std::mutex mutex;
    std::optional<std::map<std::string, std::vector<std::string>>> ids_by_label;
};

WindowFileIds& WINDOW_FILE_IDS();

// Appends the ids, in order and duplicates included, to the label's entry. Logs nothing.
void add_window_file_ids(const std::string& label, const std::vector<std::string>& ids);

// Body of the pop_window_file_ids command: takes the calling window's entry (an empty list when there
// is none) and logs "📂 Returning {} stored file id(s) for window '{}'" when it held any id.
[[nodiscard]] std::vector<std::string> pop_window_file_ids(const std::string& calling_label);

}  // namespace vq::app::commands::files
