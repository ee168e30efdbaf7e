#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/single_instance/instance_guard.h"

namespace vq::fw::single_instance {

using Role = vq::platform::single_instance::Role;

// Runs on the GTK main thread of the running instance with the later launch's
// argument list (program path first) and working directory.
using SecondInstanceCallback = std::function<void(std::vector<std::string> args, std::string cwd)>;

inline constexpr const char* kLogTarget = "vq::fw::single_instance";

// The single-instance plugin. A later launch hands over and must then end with
// exit code 0 before it builds anything (the caller does the exit on
// Role::handed_over). The socket lives in $XDG_RUNTIME_DIR/vasten-quire, or in
// `fallback_folder` (the per-user product folder) when there is no runtime folder.
class SingleInstancePlugin {
  public:
    explicit SingleInstancePlugin(const std::filesystem::path& fallback_folder);

    [[nodiscard]] std::expected<Role, std::string> acquire_or_hand_over(std::vector<std::string> args,
                                                                        std::string cwd,
                                                                        SecondInstanceCallback callback);

    // Gives up the socket (before the updater starts the new binary).
    void release();

  private:
    vq::platform::single_instance::InstanceGuard guard_;
};

// The process's working directory, empty when it cannot be read (deleted folder).
[[nodiscard]] std::string current_working_directory();

}  // namespace vq::fw::single_instance
