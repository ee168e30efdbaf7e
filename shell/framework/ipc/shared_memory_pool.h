#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vq::fw {

// Shared memory for raw bytes handed to the other process, kept and reused:
// the shell lends it for answers, the web process extension for bodies.
//
// Filling fresh shared memory costs a first touch of every page (huge pages are
// off for shared memory on the systems we run on), which made up most of a large
// transfer's time; memory already filled once costs only the copy. Each block is
// a memfd of fixed size sealed against growing, shrinking and any writing but
// through the lender's own mapping, so the receiver can read it and nothing
// else; its size is fixed, so the lender's mapping can never fault. A block is
// lent for one transfer and comes back once the receiver has copied the bytes
// out, so what the receiver holds is never memory that a later transfer
// rewrites. Idle blocks beyond a small reserve are let go, and the reserve too
// once no block has come back for a while (a large file's transfer kept its
// whole size in the process). One thread only, the one running the default
// GLib main context.
class SharedMemoryPool {
  public:
    struct Lease {
        std::size_t block;
        int fd;                    // owned by the pool
        const std::uint8_t* data;  // the block's mapping, holding the bytes
        std::size_t size;          // how many bytes it holds
    };

    explicit SharedMemoryPool(std::size_t reserve_bytes = kReserveBytes, unsigned idle_seconds = kIdleSeconds)
        : reserve_bytes_(reserve_bytes), idle_seconds_(idle_seconds) {}
    SharedMemoryPool(const SharedMemoryPool&) = delete;
    SharedMemoryPool& operator=(const SharedMemoryPool&) = delete;
    ~SharedMemoryPool();

    // A block holding a copy of the bytes; nothing when the system refuses memory.
    [[nodiscard]] std::optional<Lease> fill(const std::uint8_t* data, std::size_t size);
    // Gives a block back; idle blocks beyond the reserve are let go, the largest last.
    void release(std::size_t block);
    // Lets every idle block go (lent ones stay until they come back).
    void release_idle();

    // Idle memory kept for the next transfers, by default.
    static constexpr std::size_t kReserveBytes = std::size_t{128} << 20;
    // How long after the last block came back the reserve is let go, by default.
    static constexpr unsigned kIdleSeconds = 10;

    [[nodiscard]] std::size_t block_count() const;

  private:
    struct Block {
        int fd = -1;
        std::uint8_t* data = nullptr;
        std::size_t capacity = 0;
        bool lent = false;
    };
    std::size_t reserve_bytes_;
    unsigned idle_seconds_;
    unsigned idle_source_ = 0;
    std::vector<Block> blocks_;

    void trim();
    void release_idle_later();
};

}  // namespace vq::fw
