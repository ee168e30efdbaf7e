#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace vq::app::commands::files {

// What these commands read of a directory entry.
struct FileMetadata {
    bool folder = false;
    bool link = false;     // only an entry read without following links can be one
    bool regular = false;  // a plain file: not a folder, link, pipe, socket or device
    std::uint64_t size = 0;
    std::int64_t modified_seconds = 0;  // last write, seconds since 1970 (negative before)
    std::int64_t modified_nanoseconds = 0;
    std::uint32_t permissions = 0;  // the mode's permission bits (07777)

    [[nodiscard]] bool directory() const { return folder && !link; }
};

// A failed read: the errno, or 0 for a failure the shell detects itself (a NUL byte in the path,
// which no system call can take).
struct FsError {
    int os_code = 0;
    // "<system text> (os error N)", or the shell's own text.
    [[nodiscard]] std::string text() const;
};

// How failures are told apart. Linux errno values by class:
//   not found          ENOENT, ENOTDIR (a component on the way is a file, as a "path not found")
//   permission denied  EACCES, EPERM
//   offline            ETIMEDOUT, ENOTCONN, EHOSTDOWN, EHOSTUNREACH, ENETDOWN, ENETUNREACH, ECONNABORTED,
//                      ECONNRESET, ESTALE, ENOMEDIUM, ECOMM, EREMOTEIO, ENOLINK (a share or medium that
//                      does not answer or has gone away)
//   other              everything else, and the shell's own failures
enum class ErrorClass { not_found, permission_denied, offline, other };

[[nodiscard]] ErrorClass classify(const FsError& error);

// stat(): links are followed. stat needs no open and so knows no sharing conflicts; a folder that
// cannot be searched answers EACCES.
[[nodiscard]] std::expected<FileMetadata, FsError> read_metadata(const std::string& path);

// lstat(): the entry itself, a link reports itself.
[[nodiscard]] std::expected<FileMetadata, FsError> read_entry_metadata(const std::string& path);

// realpath(): links resolved, "." and ".." removed, absolute.
[[nodiscard]] std::expected<std::string, FsError> canonical_path(const std::string& path);

[[nodiscard]] inline bool contains_nul(const std::string& path) {
    return path.find('\0') != std::string::npos;
}

}  // namespace vq::app::commands::files
