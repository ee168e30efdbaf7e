/*
 * Renames a file without replacing an existing target, in one system call where possible and
 * otherwise by linking the new name and removing the old.
 */
#include "app/commands/files/no_replace_rename.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vq::app::commands::files {

std::expected<void, int> link_then_unlink(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) != 0) return std::unexpected(errno);
    if (::unlink(from.c_str()) != 0) {
        // Saved first, because the unlink that takes the new name back may overwrite errno.
        int error = errno;
        ::unlink(to.c_str());
        return std::unexpected(error);
    }
    return {};
}

std::expected<void, int> rename_no_replace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // An existing target gives EEXIST, which is returned and does not lead to the fallback.
    int error = errno;
    // EINVAL and ENOSYS: the file system or kernel has no RENAME_NOREPLACE.
    if (error == EINVAL || error == ENOSYS) return link_then_unlink(from, to);
    return std::unexpected(error);
}

}  // namespace vq::app::commands::files
