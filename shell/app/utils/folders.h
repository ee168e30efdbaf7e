#pragma once

#include <filesystem>
#include <optional>

namespace vq::app {

// Per-user product folder: $APPDATA/Vasten Quire when APPDATA is set and not
// empty, else the XDG data home, else (no home at all) the temporary folder.
// Reads the environment on every call and never creates anything.
[[nodiscard]] std::filesystem::path app_data_dir();

// Machine-wide product folder: $PROGRAMDATA/Vasten Quire when PROGRAMDATA is set
// and not empty, else /etc/vasten-quire. Optional to keep the call sites honest
// about platforms that have no such folder.
[[nodiscard]] std::optional<std::filesystem::path> program_data_dir();

// $XDG_DATA_HOME (absolute values only), else ~/.local/share; nothing without a home.
[[nodiscard]] std::optional<std::filesystem::path> xdg_data_home();

inline constexpr const char* kProductFolderName = "Vasten Quire";

}  // namespace vq::app
