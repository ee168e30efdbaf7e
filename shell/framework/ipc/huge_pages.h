#pragma once

// Large byte buffers backed by huge pages where the system allows it. Header
// only: the web process extension includes it too.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vq::fw {

inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// Asks for huge pages under the whole 2 MiB pages inside [data, data + size).
// Each first touch of a fresh small page costs a fault, and under a hypervisor
// those faults, not the copying, dominated moving 100 MiB; a huge page takes
// one fault per 2 MiB. Only advice: a refusal leaves small pages.
inline void advise_huge_pages(void* data, std::size_t size) {
    if (size < kHugePageSize) return;
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    const auto start = (first + kHugePageSize - 1) & ~(kHugePageSize - 1);
    const auto end = (first + size) & ~(kHugePageSize - 1);
    if (end > start) (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// An empty vector with room for `size` bytes, advised before anything touches it.
inline std::vector<std::uint8_t> large_byte_buffer(std::size_t size) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(size);
    advise_huge_pages(bytes.data(), bytes.capacity());
    return bytes;
}

}  // namespace vq::fw
