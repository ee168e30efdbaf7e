#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vq::app::commands::updater {

struct CanInstallResult {
    bool can_install = false;
    std::optional<std::string> reason;  // "install_dir_not_writable" or "install_dir_unknown"
    std::optional<std::string> install_dir;
};

// {"canInstall", "reason", "installDir"} in that order.
[[nodiscard]] nlohmann::ordered_json to_json(const CanInstallResult& result);

// Whether the user can write into the folder of the running executable, found
// by creating (and removing) a probe file there.
CanInstallResult can_install_updates();

// The same probe for a given executable path; exposed for tests.
CanInstallResult probe_install_dir(const std::optional<std::filesystem::path>& executable);

inline constexpr const char* kProbeFileName = ".tarnwell-auto-update-probe.tmp";

}  // namespace vq::app::commands::updater
