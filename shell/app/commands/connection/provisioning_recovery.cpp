/*
 * Sets an unusable provisioning file aside by copying it to a newly named file in the same folder
 * and then deleting the original. The order is fixed: create, copy, flush, close, delete. A
 * failure before the deletion removes the partial copy and leaves the original, while a failed
 * deletion leaves both files in place.
 */
#include "app/commands/connection/provisioning_recovery.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <random>

#include "platform/os_error.h"

namespace vq::app::commands::connection {
namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 100;

std::string random_suffix() {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    // Both bounds are inclusive, so the 62 characters are picked by index 0 to 61.
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += kAlphabet[pick(source)];
    return suffix;
}

// Creates a recovery file under a fresh name; never replaces an existing file.
std::expected<std::pair<int, fs::path>, std::string> create_recovery_file(const fs::path& folder) {
    int error = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        fs::path candidate = folder / ("tarnwell-provisioning.invalid-" + random_suffix() + ".json");
        // O_EXCL makes a name already in use fail with EEXIST, and mode 0600 keeps the copy
        // readable by its owner alone. The caller takes over the descriptor and has to close it.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return std::pair{fd, candidate};
        error = errno;
        // Only a taken name is worth another try; a cause such as a missing permission would not
        // go away with a new suffix.
        if (error != EEXIST) break;
    }
    return std::unexpected(platform::os_error_text(error));
}

// Closes only the source it opened itself; the descriptor `to` stays open for the caller to flush
// and close.
std::expected<void, std::string> copy_contents(const fs::path& from, int to) {
    int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return std::unexpected(platform::os_error_text(errno));
    std::array<char, 8192> buffer{};
    std::expected<void, std::string> result;
    while (result) {
        ssize_t got = ::read(source, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) result = std::unexpected(platform::os_error_text(errno));
        if (got <= 0) break;
        // write() may take fewer bytes than offered. If 8192 were read and 5000 written, offset
        // becomes 5000 and the next round writes the remaining 3192.
        for (ssize_t offset = 0; offset < got && result;) {
            ssize_t put = ::write(to, buffer.data() + offset, static_cast<std::size_t>(got - offset));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) result = std::unexpected(platform::os_error_text(errno));
            if (put > 0) offset += put;
        }
    }
    ::close(source);
    return result;
}

}  // namespace

std::expected<fs::path, std::string> set_aside_provisioning_file(const fs::path& file,
                                                                 const std::string& problem) {
    if (!file.has_parent_path()) return std::unexpected("Provisioning file has no parent directory");

    auto created = create_recovery_file(file.parent_path());
    if (!created) return std::unexpected(problem + "; failed to create recovery copy: " + created.error());
    auto [fd, copy] = *created;

    // The descriptor is released and the partial copy deleted, so a failed attempt leaves no stray
    // file beside the original.
    if (auto copied = copy_contents(file, fd); !copied) {
        ::close(fd);
        ::unlink(copy.c_str());
        return std::unexpected(problem + "; failed to back up provisioning: " + copied.error());
    }
    // The original is deleted next, so the copy must be on disk first.
    int retain_error = ::fsync(fd) == 0 ? 0 : errno;
    // close() can report a late write error, so it counts as well, but an earlier fsync error is
    // the one kept. It runs in both cases, which frees the descriptor before the copy is removed
    // or returned.
    if (::close(fd) != 0 && retain_error == 0) retain_error = errno;
    if (retain_error != 0) {
        ::unlink(copy.c_str());
        return std::unexpected(problem +
                               "; failed to retain recovery copy: " + platform::os_error_text(retain_error));
    }

    if (::unlink(file.c_str()) != 0) {
        return std::unexpected(problem +
                               "; failed to quarantine provisioning: " + platform::os_error_text(errno));
    }
    return copy;
}

}  // namespace vq::app::commands::connection
