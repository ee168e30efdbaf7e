#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vq::fw {

// The files the shell itself handed to the pages (opened from the command line
// or a later launch, picked in a file dialog, dropped on a window, or handed
// over in an earlier run): the only paths the fs commands reach. Paths are kept
// resolved (absolute, "..", "." and symbolic links followed), and a request is
// resolved the same way before it is looked up, so no spelling of another file
// passes. Thread-safe.
class FsScope {
  public:
    // Adds an existing file; answers its resolved path, or nothing when it does not exist.
    std::optional<std::string> allow_file(const std::filesystem::path& path);

    [[nodiscard]] bool allows(const std::filesystem::path& path) const;

    // Called with the resolved path after each newly allowed file (outside the lock).
    void set_allow_listener(std::function<void(const std::string& resolved)> listener);

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> files_;
    std::function<void(const std::string&)> on_allow_;
};

// The resolved form of an existing path, or nothing.
[[nodiscard]] std::optional<std::string> resolved_existing_path(const std::filesystem::path& path);

}  // namespace vq::fw
