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

namespace vq::fw {

// Shared memory lent to the other process: its size is fixed and only the
// lender's own mapping, made before sealing, can write to it.
inline constexpr int kLentSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_FUTURE_WRITE | F_SEAL_SEAL;

// Whether `size` bytes can be read from a memfd the other process lent: its
// size is fixed (it cannot shrink under the reader) and the receiver cannot
// write to it. The lender still can, so the receiver copies the bytes out
// before it looks at them.
inline bool readable_shared_memory(int fd, std::size_t size) {
    const int seals = ::fcntl(fd, F_GET_SEALS);
    struct stat status {};
    constexpr int kFixedSize = F_SEAL_SHRINK | F_SEAL_GROW;
    return seals >= 0 && (seals & kFixedSize) == kFixedSize &&
           (seals & (F_SEAL_WRITE | F_SEAL_FUTURE_WRITE)) != 0 && ::fstat(fd, &status) == 0 &&
           status.st_size >= 0 && static_cast<std::size_t>(status.st_size) >= size;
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
