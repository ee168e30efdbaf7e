/*
 * Lends blocks of shared memory and takes them back for reuse. fill picks an idle block or makes
 * one, copies the bytes in and marks it lent; release makes it idle again, trims what exceeds the
 * reserve and restarts a timer that later frees the rest. A lease names its block by index, so
 * freed blocks leave an empty slot with fd -1 and the vector never shrinks.
 */
#include "framework/ipc/shared_memory_pool.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "framework/ipc/sealed_memory.h"

namespace vq::fw {

namespace {

constexpr std::size_t kGranule = std::size_t{1} << 20;

void free_block(int fd, std::uint8_t* data, std::size_t capacity) {
    if (data != nullptr) ::munmap(data, capacity);
    if (fd >= 0) ::close(fd);
}

}  // namespace

SharedMemoryPool::~SharedMemoryPool() {
    // The timer holds a bare pointer to this pool, so it must not outlive it.
    if (idle_source_ != 0) g_source_remove(idle_source_);
    for (auto& block : blocks_) free_block(block.fd, block.data, block.capacity);
}

std::optional<SharedMemoryPool::Lease> SharedMemoryPool::fill(const std::uint8_t* data, std::size_t size) {
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const auto& block = blocks_[i];
        if (block.fd < 0 || block.lent || block.capacity < size) continue;
        // Takes the smallest idle block that fits, leaving larger ones for larger transfers.
        if (!chosen || block.capacity < blocks_[*chosen].capacity) chosen = i;
    }
    if (!chosen) {
        Block block;
        // Rounds up to whole MiB with a minimum of one: 0 and 1 byte both give 1 MiB, and 1 MiB
        // plus 1 byte gives 2 MiB.
        block.capacity = std::max(kGranule, (size + kGranule - 1) / kGranule * kGranule);
        block.fd = ::memfd_create("vq-raw-bytes", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (block.fd < 0) return std::nullopt;
        void* mapped = MAP_FAILED;
        if (::ftruncate(block.fd, static_cast<off_t>(block.capacity)) == 0) {
            mapped = ::mmap(nullptr, block.capacity, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                            block.fd, 0);
        }
        // The mapping exists before the seal, so it alone stays writable.
        if (mapped == MAP_FAILED || ::fcntl(block.fd, F_ADD_SEALS, kLentSeals) != 0) {
            free_block(block.fd, mapped == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(mapped),
                       block.capacity);
            return std::nullopt;
        }
        block.data = static_cast<std::uint8_t*>(mapped);
        const auto empty = std::ranges::find_if(blocks_, [](const Block& slot) { return slot.fd < 0; });
        // With no empty slot this equals the current size, which is the index push_back is about
        // to fill. It is taken first because push_back can invalidate the iterator.
        chosen = static_cast<std::size_t>(empty - blocks_.begin());
        if (empty == blocks_.end())
            blocks_.push_back(block);
        else
            *empty = block;
    }
    auto& block = blocks_[*chosen];
    if (size > 0) std::memcpy(block.data, data, size);
    block.lent = true;
    return Lease{*chosen, block.fd, block.data, size};
}

void SharedMemoryPool::release(std::size_t block) {
    if (block >= blocks_.size()) return;
    blocks_[block].lent = false;
    trim();
    release_idle_later();
}

void SharedMemoryPool::release_idle_later() {
    // Each release starts the wait afresh, so the timer fires only after a full quiet period.
    if (idle_source_ != 0) g_source_remove(idle_source_);
    idle_source_ = g_timeout_add_seconds(
        idle_seconds_,
        [](gpointer data) -> gboolean {
            auto* pool = static_cast<SharedMemoryPool*>(data);
            // Returning G_SOURCE_REMOVE ends this source, so its id is forgotten here; otherwise a
            // later release would try to remove it again.
            pool->idle_source_ = 0;
            pool->release_idle();
            return G_SOURCE_REMOVE;
        },
        this);
}

void SharedMemoryPool::release_idle() {
    for (auto& block : blocks_) {
        if (block.fd < 0 || block.lent) continue;
        free_block(block.fd, block.data, block.capacity);
        block = Block{};
    }
}

void SharedMemoryPool::trim() {
    // Smallest idle blocks go first: the large ones are the costly ones to fill afresh.
    std::vector<std::size_t> idle;
    // With a reserve of 128 MiB and idle blocks of 4, 30 and 100, kept starts at 134. Freeing 4
    // leaves 130, still too much; freeing 30 leaves 100 and the loop stops.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].fd >= 0 && !blocks_[i].lent) idle.push_back(i), kept += blocks_[i].capacity;
    }
    std::ranges::sort(
        idle, [this](std::size_t a, std::size_t b) { return blocks_[a].capacity < blocks_[b].capacity; });
    for (const auto i : idle) {
        if (kept <= reserve_bytes_) break;
        kept -= blocks_[i].capacity;
        free_block(blocks_[i].fd, blocks_[i].data, blocks_[i].capacity);
        blocks_[i] = Block{};  // an empty slot: indices of lent blocks stay valid
    }
}

// Counts lent and idle blocks alike, but not empty slots.
std::size_t SharedMemoryPool::block_count() const {
    return static_cast<std::size_t>(
        std::ranges::count_if(blocks_, [](const Block& block) { return block.fd >= 0; }));
}

}  // namespace vq::fw
