#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace vq::fw {
class AppHandle;
}

namespace vq::app::commands::files {

// Paths handed to the application from outside its pages (command line, a later launch, drops, new
// windows), in order of arrival, duplicates kept, until a page takes them. One list for all windows.
struct OpenedFiles {
    std::mutex mutex;
    std::vector<std::string> paths;
};

OpenedFiles& OPENED_FILES();

// Appends the path and logs "📂 File stored for later retrieval: {}" (under the list's lock, so the
// log's order is the list's order).
void remember_opened_file(std::string path);

// Remembers every path, then tells the window with "files-changed" and brings it forward (focus, then
// out of the minimised state). With no window of that label every window is told and none is focused.
// Nothing here fails towards the caller.
void deliver_files_to_window(const fw::AppHandle& app, const std::string& label,
                             std::vector<std::string> paths);

// Bodies of the commands get_opened_files (a copy), pop_opened_files (the list is emptied) and
// clear_opened_files; each logs its line under the lock.
[[nodiscard]] std::vector<std::string> get_opened_files();
[[nodiscard]] std::vector<std::string> pop_opened_files();
void clear_opened_files();

}  // namespace vq::app::commands::files
