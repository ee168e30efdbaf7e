#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace vq::fw::deep_link {

// The user-level entry that makes this executable the handler of the schemes;
// hidden from menus, it exists only for the scheme associations.
inline constexpr const char* kHandlerDesktopId = "vasten-quire-handler.desktop";

struct RegistrationPaths {
    std::filesystem::path applications_dir;  // $XDG_DATA_HOME/applications
    std::filesystem::path mimeapps_list;     // $XDG_CONFIG_HOME/mimeapps.list
};

// From the XDG base directories of this process.
[[nodiscard]] RegistrationPaths user_registration_paths();

// The program as an Exec argument: quoted and escaped by the desktop entry rules.
// Fails for paths a desktop entry cannot hold (line breaks).
[[nodiscard]] std::expected<std::string, std::string> desktop_exec_argument(
    const std::filesystem::path& program);

[[nodiscard]] std::expected<std::string, std::string> handler_desktop_entry(
    const std::filesystem::path& program, const std::vector<std::string>& schemes);

// Writes the handler entry and makes it the default for "x-scheme-handler/<scheme>"
// in mimeapps.list, keeping every other line of that file. Both writes are atomic.
[[nodiscard]] std::expected<void, std::string> register_schemes(const std::vector<std::string>& schemes,
                                                                const std::filesystem::path& program,
                                                                const RegistrationPaths& paths);

}  // namespace vq::fw::deep_link
