/*
 * Keeps paths that wait for a page in one list shared by the whole process. Delivery adds to the
 * list and then sends an event that carries no paths, so a page has to fetch them with get or pop.
 * Each access to the paths here holds the list's mutex.
 */
#include "app/commands/files/opened_files.h"

#include "app/commands/window/further_windows.h"
#include "app/handed_over/handed_over_files.h"
#include "app/utils/logging.h"
#include "framework/app/app_handle.h"

namespace vq::app::commands::files {

OpenedFiles& OPENED_FILES() {
    static OpenedFiles list;
    return list;
}

void remember_opened_file(std::string path) {
    auto& list = OPENED_FILES();
    std::lock_guard lock(list.mutex);
    list.paths.push_back(std::move(path));
    // `path` was moved from above, so the text is read back from the list.
    append_log("📂 File stored for later retrieval: " + list.paths.back());
}

void deliver_files_to_window(const fw::AppHandle& app, const std::string& label,
                             std::vector<std::string> paths) {
    // Has to see the paths before the loop below moves them away. They are stored before the event
    // goes out, so a page that reacts at once finds them.
    handed_over::hand_over(app, paths);
    for (auto& path : paths) remember_opened_file(std::move(path));
    auto window = app.window(label);
    if (!window) {
        app.emit(window::kFilesChangedEvent, nullptr);
        return;
    }
    app.emit_to(label, window::kFilesChangedEvent, nullptr);
    // Focus first, then restore: a restore alone does not raise the window on every desktop.
    (void)window->set_focus();
    (void)window->unminimize();
}

std::vector<std::string> get_opened_files() {
    auto& list = OPENED_FILES();
    std::lock_guard lock(list.mutex);
    append_log("📂 Returning " + std::to_string(list.paths.size()) + " opened file(s)");
    return list.paths;
}

std::vector<std::string> pop_opened_files() {
    auto& list = OPENED_FILES();
    std::lock_guard lock(list.mutex);
    std::vector<std::string> taken = std::move(list.paths);
    // A moved-from vector has no specified content; clear() makes sure it is empty.
    list.paths.clear();
    append_log("📂 Returning and clearing " + std::to_string(taken.size()) + " opened file(s)");
    return taken;
}

void clear_opened_files() {
    auto& list = OPENED_FILES();
    std::lock_guard lock(list.mutex);
    list.paths.clear();
    append_log("📂 Cleared opened files");
}

}  // namespace vq::app::commands::files
