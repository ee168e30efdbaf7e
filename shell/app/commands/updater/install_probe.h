#pragma once

#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vq::app::commands::updater {

struct CanInstallResult {
    bool can_install = false;
    // "install_dir_not_writable", "install_dir_unknown" or "install_dir_system_wide"
    std::optional<std::string> reason;
    std::optional<std::string> install_dir;
};

// Who holds the install folder, and who runs the program.
struct InstallOwnership {
    uid_t folder_owner = 0;
    uid_t effective_user = 0;
    std::filesystem::path folder;  // absolute
    std::filesystem::path home;    // the effective user's home; empty when unknown
};

// A program installed for the whole system must not replace its own folder: its
// updates come from the system's package manager. That is the case when the
// folder is not the effective user's, or when root runs it from outside root's
// home (root can write anywhere, so writability says nothing there).
[[nodiscard]] bool is_system_wide_install(const InstallOwnership& install);

// Whether `folder` is held by the system rather than by `effective_user` (whose home is
// `home`); a folder that cannot be read counts as the user's, since writing will tell.
[[nodiscard]] bool install_folder_is_system_wide(const std::filesystem::path& folder, uid_t effective_user,
                                                 const std::filesystem::path& home);

// The same question for the running process's effective user.
[[nodiscard]] bool install_folder_is_system_wide(const std::filesystem::path& folder);

// {"canInstall", "reason", "installDir"} in that order.
[[nodiscard]] nlohmann::ordered_json to_json(const CanInstallResult& result);

// Whether the user can write into the folder of the running executable, found
// by creating (and removing) a probe file there.
CanInstallResult can_install_updates();

// The same probe for a given executable path, run by `effective_user` whose home is
// `home`; exposed for tests.
CanInstallResult probe_install_dir(const std::optional<std::filesystem::path>& executable, uid_t effective_user,
                                   const std::filesystem::path& home);

inline constexpr const char* kProbeFileName = ".tarnwell-auto-update-probe.tmp";

}  // namespace vq::app::commands::updater
