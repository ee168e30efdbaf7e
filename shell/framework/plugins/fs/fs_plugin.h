#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/app/plugin.h"

namespace vq::fw {

// "fs": file access for the pages to the files handed over to them (the
// application's FsScope) and within the capability's path scopes:
// read_file (answers raw bytes), write_file (takes raw bytes, the path in the
// "path" header), exists, stat, lstat, mkdir, read_dir, remove and rename. Work
// runs on the asynchronous runtime, never on the main loop.
[[nodiscard]] std::unique_ptr<Plugin> make_fs_plugin();

// A page's path argument: a plain path or a "file://" URL.
[[nodiscard]] std::expected<std::filesystem::path, std::string> fs_path_argument(const std::string& text);

// {"isFile", "isDirectory", "isSymlink", "size", "mtime", "atime", "readonly", ...} of a path.
[[nodiscard]] std::expected<nlohmann::json, std::string> fs_file_info(const std::filesystem::path& path,
                                                                      bool follow_links);

[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> fs_read_file(
    const std::filesystem::path& path);

}  // namespace vq::fw
