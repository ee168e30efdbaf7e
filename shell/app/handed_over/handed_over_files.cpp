/*
 * Keeps a list of files in the store and allows the pages to read them again in a later run.
 * restore_and_remember allows the saved files, writes back those that succeeded, then installs a
 * listener that records further ones. hand_over only allows files and writes nothing itself, so
 * the listener has to be installed first for them to be remembered.
 */
#include "app/handed_over/handed_over_files.h"

#include <algorithm>

#include "framework/plugins/fs/fs_scope.h"

namespace vq::app::handed_over {

namespace {

constexpr const char* kFilesKey = "files";

// A missing or non-array value counts as an empty list, and entries that are not strings are
// skipped, so a damaged store does not stop the start.
std::vector<std::string> remembered(fw::Store& store) {
    std::vector<std::string> files;
    auto value = store.get(kFilesKey);
    if (!value || !value->is_array()) return files;
    for (const auto& entry : *value) {
        if (entry.is_string()) files.push_back(entry.get<std::string>());
    }
    return files;
}

// The oldest files stand at the front: with 1003 entries and a limit of 1000, the first three go.
void keep_most_recent(std::vector<std::string>& files) {
    if (files.size() > kMaxRemembered)
        files.erase(files.begin(), files.end() - static_cast<std::ptrdiff_t>(kMaxRemembered));
}

}  // namespace

void restore_and_remember(const fw::AppHandle& app, const std::shared_ptr<fw::Store>& store) {
    std::vector<std::string> still_there;
    for (const auto& file : remembered(*store)) {
        auto resolved = app.fs_scope().allow_file(file);
        // Compares resolved paths, so two saved spellings that resolve to one file are kept once.
        if (resolved && std::find(still_there.begin(), still_there.end(), *resolved) == still_there.end())
            still_there.push_back(*resolved);
    }
    keep_most_recent(still_there);
    store->set(kFilesKey, still_there);
    // Set after the loop, so that restoring does not rewrite the store for each file. Erasing
    // before adding moves a known file to the end: a, b, c becomes b, c, a when a is allowed
    // again. The captured pointer keeps the store alive as long as the listener.
    app.fs_scope().set_allow_listener([store](const std::string& resolved) {
        auto files = remembered(*store);
        std::erase(files, resolved);
        files.push_back(resolved);
        keep_most_recent(files);
        store->set(kFilesKey, files);
    });
}

void hand_over(const fw::AppHandle& app, const std::vector<std::string>& paths) {
    // A path that is refused is passed over, and the rest are still tried.
    for (const auto& path : paths) (void)app.fs_scope().allow_file(path);
}

}  // namespace vq::app::handed_over
