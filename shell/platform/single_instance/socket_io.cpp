/*
 * Opens, connects, reads and writes the Unix stream sockets that carry a hand-over.
 * receive_handover joins the steps for one accepted connection: check the peer, read to the end of
 * the stream, decode, confirm. The sender must therefore shut down its writing side, as the end of
 * the stream is what marks the message complete. Descriptors returned here belong to the caller,
 * and receive_handover leaves its connection open for the caller to close.
 */
#include "platform/single_instance/socket_io.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os_error.h"
#include "platform/single_instance/peer_check.h"
#include "platform/single_instance/peer_reads.h"

namespace vq::platform::single_instance {
namespace {

std::expected<sockaddr_un, std::string> socket_address(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // The terminating null must fit too: Linux has 108 bytes here, so the longest path is 107.
    if (text.size() >= sizeof(address.sun_path)) return std::unexpected("socket path too long: " + text);
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

}  // namespace

// An existing file at `path` makes bind fail, so a leftover socket has to be removed beforehand.
// The umask applies to the whole process, hence its restoration right after bind.
std::expected<int, std::string> listen_at(const std::filesystem::path& path) {
    const auto address = socket_address(path);
    if (!address) return std::unexpected(address.error());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::unexpected("cannot create socket: " + os_error_text(errno));
    // Only the owner may connect; the folder is private as well.
    const mode_t previous = umask(0077);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0;
    // Kept because later calls may overwrite errno. The message uses this value when bind failed
    // and the current errno when listen did.
    const int bind_error = errno;
    umask(previous);
    if (!bound || listen(fd, 8) != 0) {
        const std::string text = os_error_text(bound ? errno : bind_error);
        close(fd);
        return std::unexpected("cannot listen on " + path.string() + ": " + text);
    }
    return fd;
}

std::expected<int, int> connect_to(const std::filesystem::path& path) {
    const auto address = socket_address(path);
    // No system call has failed at this point, so the errno value is supplied by hand.
    if (!address) return std::unexpected(ENAMETOOLONG);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::unexpected(errno);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
        // close may change errno, so the reason for the failed connect is saved first.
        const int error = errno;
        close(fd);
        return std::unexpected(error);
    }
    return fd;
}

// send may take only part of the data: if 10 of 24 bytes go out, the next round sends the
// remaining 14. MSG_NOSIGNAL turns a vanished reader into an error instead of a SIGPIPE that would
// end the process.
std::expected<void, std::string> write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR) continue;
            return std::unexpected("cannot write to socket: " + os_error_text(errno));
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::expected<std::string, std::string> read_to_end(int fd, std::size_t limit,
                                                    std::chrono::milliseconds timeout) {
    std::string data;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        // Worked out anew each round, so that arriving bytes or a signal do not extend the
        // deadline: with a timeout of 2000 ms and 500 ms spent, poll waits at most 1500. Once
        // nothing is left, poll is skipped, since a negative value would wait without limit.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int ready = left.count() <= 0 ? 0 : poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return std::unexpected("cannot wait for socket: " + os_error_text(errno));
        if (ready == 0) return std::unexpected("timed out reading from socket");
        const ssize_t count = read(fd, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::unexpected("cannot read from socket: " + os_error_text(errno));
        if (count == 0) return data;
        data.append(buffer, static_cast<std::size_t>(count));
        // A message of exactly `limit` bytes passes; one byte more is refused.
        if (data.size() > limit) return std::unexpected("message too large");
    }
}

std::expected<HandOver, std::string> receive_handover(int connection_fd) {
    // Comes before any read, so a refused peer's message is never looked at.
    if (auto allowed = check_peer(connection_fd); !allowed) return std::unexpected(allowed.error());
    const auto text = read_to_end(connection_fd, kMaxHandOverBytes, kPeerDeadline);
    if (!text) return std::unexpected(text.error());
    // The confirmation follows only a message that decodes. If sending it fails, the hand-over is
    // still returned.
    auto handover = decode_handover(*text);
    if (!handover) return std::unexpected(handover.error());
    // The later launch waits for this before it reports a successful hand-over.
    (void)write_all(connection_fd, kAck);
    return handover;
}

}  // namespace vq::platform::single_instance
