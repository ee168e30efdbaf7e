/*
 * Works out the per-user and machine-wide product folders from environment variables, with
 * fallbacks tried in a fixed order. The per-user path goes from APPDATA through the XDG data home,
 * which itself may need the home folder, to the temporary folder.
 */
#include "app/utils/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vq::app {
namespace {

std::optional<std::string> non_empty_env(const char* name) {
    const char* value = std::getenv(name);
    // Treating empty as unset lets the fallbacks apply, and it guarantees that callers may look at
    // the first character.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::optional<std::filesystem::path> home_dir() {
    if (auto home = non_empty_env("HOME")) return std::filesystem::path(*home);
    // The entry lives in storage owned by the C library that later calls may overwrite, so the
    // path is copied out at once.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir && *entry->pw_dir) {
        return std::filesystem::path(entry->pw_dir);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> xdg_data_home() {
    // The XDG rules ignore relative values, which also keeps an odd environment
    // from scattering files into the working directory.
    if (auto value = non_empty_env("XDG_DATA_HOME"); value && value->front() == '/') {
        return std::filesystem::path(*value);
    }
    if (auto home = home_dir()) return *home / ".local" / "share";
    return std::nullopt;
}

std::filesystem::path app_data_dir() {
    if (auto appdata = non_empty_env("APPDATA")) return std::filesystem::path(*appdata) / kProductFolderName;
    if (auto data_home = xdg_data_home()) return *data_home / kProductFolderName;
    // With an error_code argument the lookup reports failure there instead of throwing.
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored) / kProductFolderName;
}

std::optional<std::filesystem::path> program_data_dir() {
    if (auto programdata = non_empty_env("PROGRAMDATA")) {
        return std::filesystem::path(*programdata) / kProductFolderName;
    }
    return std::filesystem::path("/etc/vasten-quire");
}

}  // namespace vq::app
