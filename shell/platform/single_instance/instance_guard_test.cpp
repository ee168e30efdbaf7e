/*
 * Runs several guards inside one process, on temporary folders, to check who becomes primary, what
 * a later launch delivers and how the listener copes with stale files, garbage and slow peers.
 * Results arrive on the primary's listener thread, so tests wait on a condition variable with a
 * time limit. What a receiver captures is declared before its guard, because the guard's
 * destructor joins that thread.
 */
#include "platform/single_instance/instance_guard.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/single_instance/socket_io.h"
#include "test_support.h"

namespace vq::platform::single_instance {
namespace {

using namespace std::chrono_literals;

// Collects what the listener thread receives.
struct Inbox {
    std::mutex mutex;
    std::condition_variable arrived;
    // The outer optional says whether something arrived, the inner expected whether it was a
    // hand-over or an error text; hence the checks on both levels below.
    std::optional<std::expected<HandOver, std::string>> item;

    InstanceGuard::Receiver receiver() {
        return [this](std::expected<HandOver, std::string> received) {
            std::lock_guard lock(mutex);
            item = std::move(received);
            arrived.notify_all();
        };
    }
    std::optional<std::expected<HandOver, std::string>> wait() {
        std::unique_lock lock(mutex);
        // Ends early on arrival; after 5 s without one the result is nullopt and the caller's
        // assertion fails. The item stays set, so a second wait returns the same one.
        arrived.wait_for(lock, 5s, [this] { return item.has_value(); });
        return item;
    }
};

// Flock locks belong to open file descriptions, so two guards in one process
// behave like two processes.
TEST(InstanceGuard, LaterGuardHandsOverToThePrimary) {
    vq::testing::TempDir dir;
    const auto folder = dir.path() / "vasten-quire";
    Inbox inbox;
    InstanceGuard first(folder);
    // Comparing an expected with a Role is false for an error too, so no separate check is needed.
    ASSERT_EQ(first.acquire_or_hand_over({{"vq"}, "/"}, inbox.receiver()), Role::primary);

    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);

    InstanceGuard second(folder);
    const HandOver mine{{"vq", "/tmp/a.pdf"}, "/home/someone"};
    EXPECT_EQ(second.acquire_or_hand_over(mine, nullptr), Role::handed_over);
    EXPECT_FALSE(second.is_primary());
    const auto received = inbox.wait();
    ASSERT_TRUE(received && *received);
    EXPECT_EQ(**received, mine);
}

TEST(InstanceGuard, ReleasedPrimaryLeavesTheRoleToTheNextLaunch) {
    vq::testing::TempDir dir;
    InstanceGuard first(dir.path());
    ASSERT_EQ(first.acquire_or_hand_over({{"vq"}, "/"}, nullptr), Role::primary);
    first.release();
    EXPECT_FALSE(std::filesystem::exists(first.socket_path()));

    Inbox inbox;
    InstanceGuard second(dir.path());
    ASSERT_EQ(second.acquire_or_hand_over({{"vq"}, "/"}, inbox.receiver()), Role::primary);
    InstanceGuard third(dir.path());
    EXPECT_EQ(third.acquire_or_hand_over({{"vq", "x"}, "/"}, nullptr), Role::handed_over);
    ASSERT_TRUE(inbox.wait());
}

TEST(InstanceGuard, StaleSocketWithoutListenerIsTakenOver) {
    vq::testing::TempDir dir;
    const auto stale = dir.path() / kSocketFileName;
    {
        // A socket file whose process is gone: bound, never listening, closed.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, stale.c_str());
        // bind() creates the file and close() does not remove it, which leaves the same state as a
        // crash.
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        close(fd);
    }
    InstanceGuard guard(dir.path());
    ASSERT_EQ(guard.acquire_or_hand_over({{"vq"}, "/"}, nullptr), Role::primary);
    // The old file would refuse this connection, so success shows it was replaced.
    const auto connection = connect_to(stale);
    ASSERT_TRUE(connection) << "the new primary listens on the old path";
    close(*connection);
}

TEST(InstanceGuard, UnusableFolderIsAnError) {
    vq::testing::TempDir dir;
    vq::testing::write_text_file(dir.path() / "file", "x");
    InstanceGuard guard(dir.path() / "file");
    EXPECT_FALSE(guard.acquire_or_hand_over({{"vq"}, "/"}, nullptr));
}

TEST(InstanceGuard, GarbageFromAPeerIsReportedAndListeningGoesOn) {
    vq::testing::TempDir dir;
    Inbox inbox;
    InstanceGuard guard(dir.path());
    ASSERT_EQ(guard.acquire_or_hand_over({{"vq"}, "/"}, inbox.receiver()), Role::primary);
    const auto fd = connect_to(guard.socket_path());
    ASSERT_TRUE(fd);
    ASSERT_TRUE(write_all(*fd, "not json"));
    // Marks the end of the message, as send_handover does, so the listener need not wait for more
    // bytes.
    shutdown(*fd, SHUT_WR);
    const auto bad = inbox.wait();
    close(*fd);
    ASSERT_TRUE(bad);
    EXPECT_FALSE(*bad);

    // Without the reset the next wait would return the garbage's error at once.
    inbox.item.reset();
    InstanceGuard later(dir.path());
    EXPECT_EQ(later.acquire_or_hand_over({{"vq"}, "/"}, nullptr), Role::handed_over);
    const auto good = inbox.wait();
    ASSERT_TRUE(good && *good);
}

// A local process that trickles one byte at a time: its connection ends at its
// overall deadline, and a real later launch is served while it still trickles.
TEST(InstanceGuard, ATricklingPeerIsCutOffAndDoesNotHoldUpTheNextLaunch) {
    vq::testing::TempDir dir;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::expected<HandOver, std::string>> received;
    InstanceGuard guard(dir.path());
    ASSERT_EQ(guard.acquire_or_hand_over({{"vq"}, "/"},
                                         [&](std::expected<HandOver, std::string> item) {
                                             std::lock_guard lock(mutex);
                                             received.push_back(std::move(item));
                                             arrived.notify_all();
                                         }),
              Role::primary);

    const auto slow = connect_to(guard.socket_path());
    ASSERT_TRUE(slow);
    std::atomic<bool> cut_off = false;
    // Far longer than the deadline: only the primary can end this connection early.
    std::thread trickler([fd = *slow, &cut_off] {
        // At most 60 rounds of 100 ms, about 6 s, so the thread ends even if it is never cut off.
        for (int i = 0; i < 60 && !cut_off; ++i) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would end
            // the test process.
            if (send(fd, "{", 1, MSG_NOSIGNAL) != 1) cut_off = true;
            std::this_thread::sleep_for(100ms);
        }
    });

    InstanceGuard later(dir.path());
    const HandOver mine{{"vq", "/tmp/in-time.pdf"}, "/"};
    EXPECT_EQ(later.acquire_or_hand_over(mine, nullptr), Role::handed_over);
    {
        std::unique_lock lock(mutex);
        // Two results are due: the real launch and the slow peer's timeout. The 10 s limit
        // outlasts the trickler's 6 s.
        arrived.wait_for(lock, 10s, [&] { return received.size() >= 2; });
        ASSERT_EQ(received.size(), 2u);
        // The slow peer connected first yet comes second, which shows that peers are read side by
        // side.
        ASSERT_TRUE(received[0].has_value()) << received[0].error();
        EXPECT_EQ(*received[0], mine);
        ASSERT_FALSE(received[1].has_value());
        EXPECT_EQ(received[1].error(), "timed out reading from socket");
    }
    // Joined before the close, so the thread cannot send to a descriptor number already given to
    // something else.
    trickler.join();
    close(*slow);
    EXPECT_TRUE(cut_off) << "the primary kept the trickling connection open";
}

TEST(SocketFolder, RuntimeFolderWhenAbsoluteElseFallback) {
    struct Case {
        std::optional<std::string> runtime;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"/run/user/1000", "/run/user/1000/vasten-quire"},
        {std::nullopt, "/fallback"},
        {"", "/fallback"},
        {"relative/dir", "/fallback"},
    };
    for (const auto& c : cases) {
        // Set anew for each case. The empty text falls back like a relative path, because its
        // first character is the terminating null and not a slash.
        vq::testing::ScopedEnv env("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(socket_folder("/fallback"), c.expected) << c.runtime.value_or("<unset>");
    }
}

}  // namespace
}  // namespace vq::platform::single_instance
