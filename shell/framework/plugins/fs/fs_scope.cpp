/*
 * Keeps the list of allowed files as resolved strings and answers lookups against it. Adding and
 * asking both go through resolved_existing_path, so they compare the same form.
 */
#include "framework/plugins/fs/fs_scope.h"

#include <algorithm>

namespace vq::fw {

std::optional<std::string> resolved_existing_path(const std::filesystem::path& path) {
    if (path.empty()) return std::nullopt;
    std::error_code error;
    auto resolved = std::filesystem::canonical(path, error);
    if (error) return std::nullopt;
    return resolved.string();
}

std::optional<std::string> FsScope::allow_file(const std::filesystem::path& path) {
    auto resolved = resolved_existing_path(path);
    if (!resolved) return std::nullopt;
    std::function<void(const std::string&)> listener;
    {
        std::lock_guard lock(mutex_);
        // A repeated file returns early, so the listener hears of each path once.
        if (std::find(files_.begin(), files_.end(), *resolved) != files_.end()) return resolved;
        files_.push_back(*resolved);
        // Copied under the lock and called after it, so a listener may use the scope without a
        // deadlock.
        listener = on_allow_;
    }
    if (listener) listener(*resolved);
    return resolved;
}

bool FsScope::allows(const std::filesystem::path& path) const {
    auto resolved = resolved_existing_path(path);
    if (!resolved) return false;
    std::lock_guard lock(mutex_);
    return std::find(files_.begin(), files_.end(), *resolved) != files_.end();
}

void FsScope::set_allow_listener(std::function<void(const std::string&)> listener) {
    std::lock_guard lock(mutex_);
    on_allow_ = std::move(listener);
}

}  // namespace vq::fw
