#pragma once

// Sealed memfds carry raw bytes between the shell and its web process
// extension in both directions. Header only: the extension includes it too.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vq::fw {

// Once sealed, neither side can change the memory's size or contents, so the
// receiver may read it without fearing a sender that keeps writing.
inline constexpr int kReadingSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;

// Shared memory lent for an answer: its size is fixed and only the shell's own
// mapping, made before sealing, can write to it.
inline constexpr int kAnswerSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_FUTURE_WRITE | F_SEAL_SEAL;

// Whether `size` bytes can be read from an answer's memfd without anyone but the
// shell changing them or the memory shrinking under the reader.
inline bool readable_answer(int fd, std::size_t size) {
    const int seals = ::fcntl(fd, F_GET_SEALS);
    struct stat status {};
    constexpr int kFixedSize = F_SEAL_SHRINK | F_SEAL_GROW;
    return seals >= 0 && (seals & kFixedSize) == kFixedSize &&
           (seals & (F_SEAL_WRITE | F_SEAL_FUTURE_WRITE)) != 0 && ::fstat(fd, &status) == 0 &&
           status.st_size >= 0 && static_cast<std::size_t>(status.st_size) >= size;
}

// A memfd holding exactly the bytes, sealed; -1 when the system refuses.
inline int sealed_memfd(const std::uint8_t* data, std::size_t size, const char* name) {
    const int fd = ::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return -1;
    std::size_t written = 0;
    while (written < size) {
        const auto done = ::write(fd, data + written, size - written);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            ::close(fd);
            return -1;
        }
        written += static_cast<std::size_t>(done);
    }
    if (::fcntl(fd, F_ADD_SEALS, kReadingSeals) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The size of a memfd that the other side sealed; nothing when it is not sealed.
inline std::optional<std::size_t> sealed_size(int fd) {
    const int seals = ::fcntl(fd, F_GET_SEALS);
    struct stat status {};
    if (seals < 0 || (seals & kReadingSeals) != kReadingSeals || ::fstat(fd, &status) != 0 ||
        status.st_size < 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(status.st_size);
}

inline bool read_exactly(int fd, std::uint8_t* into, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const auto got = ::pread(fd, into + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace vq::fw
