/*
 * Tests the user comparison as a table, the credential lookup on a socket pair within one process,
 * and a real refusal between two processes. For the refusal, a forked child gives up root and
 * connects while the parent runs receive_handover; the child's exit code carries its side of the
 * outcome back.
 */
#include "platform/single_instance/peer_check.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/single_instance/socket_io.h"
#include "test_support.h"

namespace vq::platform::single_instance {
namespace {

TEST(PeerCheck, OnlyTheSameUserIsAllowed) {
    struct Case {
        uid_t own;
        uid_t peer;
        bool allowed;
    };
    const Case cases[] = {
        {1000, 1000, true}, {1000, 1001, false}, {1000, 0, false}, {0, 1000, false}, {0, 0, true}};
    for (const auto& c : cases) EXPECT_EQ(peer_allowed(c.own, c.peer), c.allowed) << c.own << " " << c.peer;
}

TEST(PeerCheck, ConnectedPeerOfThisUserPasses) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const auto uid = peer_uid(pair[0]);
    ASSERT_TRUE(uid) << uid.error();
    EXPECT_EQ(*uid, geteuid());
    EXPECT_TRUE(check_peer(pair[0]));
    close(pair[0]);
    close(pair[1]);
}

TEST(PeerCheck, PeerOfAnotherUserIsRefusedWithoutReadingItsMessage) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    vq::testing::TempDir dir;
    // The child needs search permission on the folder and write permission on the socket.
    // listen_at leaves the socket to its owner alone, so both are opened up here.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const auto path = dir.path() / "probe.sock";
    const auto listener = listen_at(path);
    ASSERT_TRUE(listener) << listener.error();
    ASSERT_EQ(chmod(path.c_str(), 0777), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The group goes first, since a process that has given up root may no longer change it. _exit
    // keeps the child from running the parent's test cleanup.
    if (child == 0) {
        // The nobody user; the child only connects, sends and waits to be dropped.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        const auto fd = connect_to(path);
        if (!fd) _exit(3);
        (void)write_all(*fd, R"({"args":["x"],"cwd":"/"})");
        shutdown(*fd, SHUT_WR);
        char byte;
        // Dropped unread, the connection ends in end-of-stream or a reset, never "ok".
        _exit(read(*fd, &byte, 1) <= 0 ? 0 : 4);
    }
    const int connection = accept(*listener, nullptr, nullptr);
    ASSERT_GE(connection, 0);
    const auto received = receive_handover(connection);
    // Closed before waitpid: the child blocks in read until its connection is dropped, so waiting
    // for it first would hang.
    close(connection);
    int status = 0;
    waitpid(child, &status, 0);
    close(*listener);
    ASSERT_FALSE(received);
    EXPECT_EQ(received.error(), "peer of user 65534 refused");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the refused peer got no confirmation";
}

}  // namespace
}  // namespace vq::platform::single_instance
