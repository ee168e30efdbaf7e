/*
 * Runs the pool through its lend-and-return cycle on real descriptors: fill puts bytes into a
 * block and gives a lease, and release hands the block back through the lease's block value. The
 * tests tell a reused block from a new one by comparing descriptor numbers, and read what the pool
 * still holds from block_count, which covers lent and idle blocks together. Contents are checked
 * by reading through the descriptor, as a receiver would. The last test also turns the default
 * GLib main context, because the idle reserve is dropped while that runs.
 */
#include "framework/ipc/shared_memory_pool.h"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <numeric>
#include <vector>

#include "framework/ipc/sealed_memory.h"

namespace {

using vq::fw::SharedMemoryPool;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Counts up from the seed and wraps past 255 to 0, so seed 3 gives 3, 4, 5 and so on. Buffers made
// with seeds 3 and 9 differ at each offset, which makes one written over the other show up in a
// comparison.
std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), seed);
    return bytes;
}

// Called more than once on the same descriptor, with the full contents expected each time, so a
// read must not depend on where an earlier one stopped. The check is an EXPECT because a fatal
// ASSERT cannot be used in a function that returns a value.
std::vector<std::uint8_t> read_back(int fd, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    EXPECT_TRUE(vq::fw::read_exactly(fd, bytes.data(), size));
    return bytes;
}

TEST(SharedMemoryPool, LentMemoryHoldsTheBytesAndOnlyTheLenderCanChangeIt) {
    SharedMemoryPool pool;
    // The extra 5 bytes keep the size off any page boundary, so the lease must report the bytes
    // given and not a rounded block size.
    const auto bytes = pattern(3 * kMiB + 5, 1);
    const auto lease = pool.fill(bytes.data(), bytes.size());
    ASSERT_TRUE(lease);
    EXPECT_EQ(lease->size, bytes.size());
    EXPECT_EQ(read_back(lease->fd, bytes.size()), bytes);
    EXPECT_TRUE(vq::fw::readable_shared_memory(lease->fd, bytes.size()));
    // A claimed size has to be checked against the real one, because touching a mapping beyond the
    // end of its file raises SIGBUS.
    EXPECT_FALSE(vq::fw::readable_shared_memory(lease->fd, 64 * kMiB)) << "longer than the memory";
    // Memory the lender could still shrink, or the receiver write, is refused.
    const int loose = ::memfd_create("loose", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    ASSERT_GE(loose, 0);
    ASSERT_EQ(::ftruncate(loose, 4096), 0);
    // The file's 4096 bytes cover the 16 asked for, so the missing seals are what gets it refused.
    EXPECT_FALSE(vq::fw::readable_shared_memory(loose, 16));
    ASSERT_EQ(::fcntl(loose, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW), 0);
    EXPECT_FALSE(vq::fw::readable_shared_memory(loose, 16)) << "still writable by the receiver";
    // The kernel accepts this seal because no shared writable mapping of the file exists; with
    // one, the call would fail with EBUSY.
    ASSERT_EQ(::fcntl(loose, F_ADD_SEALS, F_SEAL_WRITE), 0);
    EXPECT_TRUE(vq::fw::readable_shared_memory(loose, 16));
    ::close(loose);

    // What the receiver could try with the descriptor it is handed.
    const std::uint8_t junk = 0;
    EXPECT_EQ(::pwrite(lease->fd, &junk, 1, 0), -1);
    EXPECT_NE(::ftruncate(lease->fd, 1), 0);
    EXPECT_NE(::ftruncate(lease->fd, 128 * kMiB), 0);
    // MAP_SHARED matters here: a private writable mapping would change just the receiver's own
    // copy of the pages.
    EXPECT_EQ(::mmap(nullptr, kMiB, PROT_READ | PROT_WRITE, MAP_SHARED, lease->fd, 0), MAP_FAILED);
    EXPECT_EQ(read_back(lease->fd, bytes.size()), bytes);
}

TEST(SharedMemoryPool, AnAnswerNeverRewritesMemoryStillLentAndReleasedMemoryIsReused) {
    SharedMemoryPool pool;
    const auto first = pattern(2 * kMiB, 3);
    const auto second = pattern(kMiB, 9);
    const auto lent = pool.fill(first.data(), first.size());
    const auto other = pool.fill(second.data(), second.size());
    ASSERT_TRUE(lent && other);
    EXPECT_NE(lent->fd, other->fd);
    EXPECT_EQ(read_back(lent->fd, first.size()), first);

    pool.release(lent->block);
    // Asks for 1 MiB while the idle block last held 2 MiB, so a block larger than needed has to be
    // accepted for reuse.
    const auto again = pool.fill(second.data(), second.size());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fd, lent->fd) << "the released block was not lent again";
    EXPECT_EQ(read_back(again->fd, second.size()), second);
    EXPECT_EQ(read_back(other->fd, second.size()), second);
}

TEST(SharedMemoryPool, IdleMemoryBeyondTheReserveIsLetGoSmallestFirst) {
    SharedMemoryPool pool(3 * kMiB);
    const auto large = pattern(3 * kMiB, 0);
    const auto small = pattern(kMiB, 0);
    const auto a = pool.fill(large.data(), large.size());
    const auto b = pool.fill(small.data(), small.size());
    ASSERT_TRUE(a && b);
    pool.release(b->block);
    EXPECT_EQ(pool.block_count(), 2U) << "within the reserve while the large block is lent";
    // Counted by the bytes filled, idle memory would now be 3 + 1 = 4 MiB against a reserve of 3.
    // Dropping the 1 MiB block brings it to exactly 3, which still fits, so the large one stays.
    pool.release(a->block);
    EXPECT_EQ(pool.block_count(), 1U);
    const auto next = pool.fill(large.data(), large.size());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->fd, a->fd) << "the large block should have been the one kept";
    // A null pointer with size 0 is a valid request and still gets a block. The one remaining
    // block is lent to next, so the count goes back to 2.
    const auto empty = pool.fill(nullptr, 0);
    ASSERT_TRUE(empty);
    EXPECT_NE(empty->fd, next->fd);
    EXPECT_EQ(pool.block_count(), 2U);
}

TEST(SharedMemoryPool, LettingIdleMemoryGoKeepsWhatIsLent) {
    SharedMemoryPool pool;
    const auto bytes = pattern(2 * kMiB, 7);
    const auto lent = pool.fill(bytes.data(), bytes.size());
    const auto idle = pool.fill(bytes.data(), bytes.size());
    ASSERT_TRUE(lent && idle);
    pool.release(idle->block);
    EXPECT_EQ(pool.block_count(), 2U) << "within the reserve";
    // Drops idle blocks even when they fit the reserve, unlike release, which kept this one a
    // moment ago.
    pool.release_idle();
    EXPECT_EQ(pool.block_count(), 1U);
    EXPECT_EQ(read_back(lent->fd, bytes.size()), bytes) << "a lent block is never let go under its reader";
    pool.release(lent->block);
    pool.release_idle();
    EXPECT_EQ(pool.block_count(), 0U);
    // An emptied pool must still be able to lend, starting again from no blocks.
    const auto again = pool.fill(bytes.data(), bytes.size());
    ASSERT_TRUE(again);
    EXPECT_EQ(read_back(again->fd, bytes.size()), bytes);
}

TEST(SharedMemoryPool, TheReserveGoesOnceNoBlockHasComeBackForAWhile) {
    SharedMemoryPool pool(SharedMemoryPool::kReserveBytes, 1);
    const auto bytes = pattern(kMiB, 3);
    const auto lease = pool.fill(bytes.data(), bytes.size());
    ASSERT_TRUE(lease);
    pool.release(lease->block);
    EXPECT_EQ(pool.block_count(), 1U) << "kept for the next transfer";
    const gint64 deadline = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
    // TRUE makes each turn wait for a ready source instead of spinning. The pool's count can fall
    // only while the context runs, so a plain sleep would not do.
    while (pool.block_count() > 0 && g_get_monotonic_time() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(pool.block_count(), 0U);
}

}  // namespace
