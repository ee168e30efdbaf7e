/*
 * Decides whether the running program may update itself by replacing its own install folder. The
 * executable's path gives the folder; ownership is checked first, and a probe file is written
 * there only when the folder does not count as the system's. Refusals carry a reason string, and
 * the outcome can be turned into JSON. The functions that take a user and a home do the work; the
 * shorter forms fill both in from the process's effective user.
 */
#include "app/commands/updater/install_probe.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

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

namespace {

bool is_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const auto outer = folder.lexically_normal();
    if (outer.empty() || outer == outer.root_path()) return false;  // a home of "/" holds nothing
    // Compared by path component, not by text: against "/root", "/root/apps/vq" gives "apps/vq"
    // and is inside, while "/rootkit/vq" gives "../rootkit/vq" and is not. Symbolic links are not
    // resolved.
    const auto relative = path.lexically_normal().lexically_relative(outer);
    return !relative.empty() && *relative.begin() != "..";
}

// The effective user's home from the user database; $HOME can be anyone's.
std::filesystem::path home_of(uid_t user) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // An unknown user is not an error for getpwuid_r: it returns 0 and leaves found null, so both
    // are checked.
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return {};
    }
    // pw_dir points into buffer, so the path must copy it before buffer goes away.
    return found->pw_dir;
}

}  // namespace

bool is_system_wide_install(const InstallOwnership& install) {
    if (install.folder_owner != install.effective_user) return true;
    return install.effective_user == 0 && !is_inside(install.folder, install.home);
}

bool install_folder_is_system_wide(const std::filesystem::path& folder, uid_t effective_user,
                                   const std::filesystem::path& home) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return false;
    // The folder is made absolute because a relative path has no lexical relation to an absolute
    // home and would count as outside it.
    return is_system_wide_install({status.st_uid, effective_user, std::filesystem::absolute(folder), home});
}

bool install_folder_is_system_wide(const std::filesystem::path& folder) {
    return install_folder_is_system_wide(folder, ::geteuid(), home_of(::geteuid()));
}

CanInstallResult probe_install_dir(const std::optional<std::filesystem::path>& executable, uid_t effective_user,
                                   const std::filesystem::path& home) {
    const CanInstallResult unknown{false, "install_dir_unknown", std::nullopt};
    if (!executable) return unknown;
    auto folder = executable->parent_path();
    // A bare file name such as "vasten-quire" has no parent folder to test.
    if (folder.empty()) return unknown;
    std::string folder_text = folder.string();
    // Has to come before the probe: root could create the file in a system folder and would get a
    // yes.
    if (install_folder_is_system_wide(folder, effective_user, home)) {
        append_log("⚠️ can_install_updates: install dir belongs to the system (" + folder_text +
                   "): updates come from the package manager");
        return {false, "install_dir_system_wide", folder_text};
    }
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
    return probe_install_dir(executable, ::geteuid(), home_of(::geteuid()));
}

}  // namespace vq::app::commands::updater
