#include "app/commands/updater/install_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "app/utils/logging.h"
#include "platform/os_error.h"

namespace vq::app::commands::updater {

nlohmann::ordered_json to_json(const CanInstallResult& result) {
    nlohmann::ordered_json out;
    out["canInstall"] = result.can_install;
    out["reason"] = result.reason ? nlohmann::ordered_json(*result.reason) : nlohmann::ordered_json(nullptr);
    out["installDir"] = result.install_dir ? nlohmann::ordered_json(*result.install_dir) : nlohmann::ordered_json(nullptr);
    return out;
}

CanInstallResult probe_install_dir(const std::optional<std::filesystem::path>& executable) {
    const CanInstallResult unknown{false, "install_dir_unknown", std::nullopt};
    if (!executable) return unknown;
    auto folder = executable->parent_path();
    if (folder.empty()) return unknown;
    std::string folder_text = folder.string();
    auto probe = folder / kProbeFileName;
    // O_NOFOLLOW: a link planted under the probe's name must not make us truncate its target.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        append_log("⚠️ can_install_updates: install dir not writable (" + folder_text +
                   "): " + vq::platform::os_error_text(errno));
        return {false, "install_dir_not_writable", folder_text};
    }
    ::unlink(probe.c_str());  // the outcome does not change the answer
    append_log("✅ can_install_updates: writable: " + folder_text);
    ::close(fd);
    return {true, std::nullopt, folder_text};
}

CanInstallResult can_install_updates() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        append_log("⚠️ can_install_updates: current_exe failed: " + error.message());
        return {false, "install_dir_unknown", std::nullopt};
    }
    return probe_install_dir(executable);
}

}  // namespace vq::app::commands::updater
