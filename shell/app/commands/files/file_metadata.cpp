/*
 * Reads what the file system knows of a path and reports failures as an FsError that callers can
 * print or classify. Both metadata readers share one query that differs only in the system call it
 * is given. That query and canonical_path refuse a path with a NUL byte before any system call.
 */
#include "app/commands/files/file_metadata.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/os_error.h"

namespace vq::app::commands::files {
namespace {

FileMetadata from_stat(const struct stat& info) {
    FileMetadata metadata;
    metadata.folder = S_ISDIR(info.st_mode);
    metadata.link = S_ISLNK(info.st_mode);
    metadata.regular = S_ISREG(info.st_mode);
    // st_size is signed; casting a negative value would give a huge size, so it becomes 0.
    metadata.size = info.st_size < 0 ? 0 : static_cast<std::uint64_t>(info.st_size);
    metadata.modified_seconds = info.st_mtim.tv_sec;
    metadata.modified_nanoseconds = info.st_mtim.tv_nsec;
    metadata.permissions = info.st_mode & 07777;
    return metadata;
}

template <int (*Query)(const char*, struct stat*)>
std::expected<FileMetadata, FsError> query(const std::string& path) {
    // c_str() ends at the first NUL for the system, so "/a\0b" would otherwise be looked up as
    // "/a". FsError{} carries code 0, which text() words itself.
    if (contains_nul(path)) return std::unexpected(FsError{});
    struct stat info {};
    if (Query(path.c_str(), &info) != 0) return std::unexpected(FsError{errno});
    return from_stat(info);
}

}  // namespace

std::string FsError::text() const {
    if (os_code == 0) return "file name contained an unexpected NUL byte";
    return platform::os_error_text(os_code);
}

// Code 0, the NUL case, matches no label and so ends up as other.
ErrorClass classify(const FsError& error) {
    switch (error.os_code) {
        case ENOENT:
        case ENOTDIR:
            return ErrorClass::not_found;
        case EACCES:
        case EPERM:
            return ErrorClass::permission_denied;
        case ETIMEDOUT:
        case ENOTCONN:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ENETDOWN:
        case ENETUNREACH:
        case ECONNABORTED:
        case ECONNRESET:
        case ESTALE:
        case ENOMEDIUM:
        case ECOMM:
        case EREMOTEIO:
        case ENOLINK:
            return ErrorClass::offline;
        default:
            return ErrorClass::other;
    }
}

std::expected<FileMetadata, FsError> read_metadata(const std::string& path) {
    return query<::stat>(path);
}

std::expected<FileMetadata, FsError> read_entry_metadata(const std::string& path) {
    return query<::lstat>(path);
}

std::expected<std::string, FsError> canonical_path(const std::string& path) {
    if (contains_nul(path)) return std::unexpected(FsError{});
    // With a null buffer realpath allocates the result with malloc, so it must be released with
    // free, on every way out.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return std::unexpected(FsError{errno});
    return std::string(resolved.get());
}

}  // namespace vq::app::commands::files
