/*
 * Creates a folder chain in two passes: it walks up from the requested path collecting what is
 * missing, then makes those folders from the top down.
 */
#include "platform/fs/private_dirs.h"

#include <sys/stat.h>

#include <cerrno>
#include "platform/os_error.h"
#include <vector>

namespace vq::platform {

std::expected<void, std::string> create_private_directories(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> missing;
    std::filesystem::path current = dir;
    std::error_code error;
    while (!current.empty() && !std::filesystem::exists(current, error)) {
        missing.push_back(current);
        // The root is its own parent, so the walk stops there instead of looping.
        if (current == current.parent_path()) break;
        current = current.parent_path();
    }
    if (!current.empty() && std::filesystem::exists(current, error) && !std::filesystem::is_directory(current, error)) {
        return std::unexpected(os_error_text(ENOTDIR));
    }
    // With only /a present, /a/b/c collects c, then b, so reverse order makes b first.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // Another process may have made the folder meanwhile; the final check still catches a
        // non-folder at dir.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            int code = errno;
            return std::unexpected(os_error_text(code));
        }
    }
    if (!std::filesystem::is_directory(dir, error)) {
        return std::unexpected(os_error_text(ENOTDIR));
    }
    return {};
}

}  // namespace vq::platform
