/*
 * Asks the kernel for the user behind the other end of a connected Unix socket and compares it
 * with this process's effective user. check_peer chains both steps, so a failed lookup refuses the
 * peer just as a different user does.
 */
#include "platform/single_instance/peer_check.h"

#include <fmt/format.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os_error.h"

namespace vq::platform::single_instance {

std::expected<uid_t, std::string> peer_uid(int socket_fd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (getsockopt(socket_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return std::unexpected("cannot read peer credentials: " + os_error_text(errno));
    }
    return credentials.uid;
}

bool peer_allowed(uid_t own_uid, uid_t peer) {
    // Root gets no exception: own 1000 against peer 0 is refused.
    return own_uid == peer;
}

std::expected<void, std::string> check_peer(int socket_fd) {
    const auto peer = peer_uid(socket_fd);
    if (!peer) return std::unexpected(peer.error());
    if (!peer_allowed(geteuid(), *peer))
        return std::unexpected(fmt::format("peer of user {} refused", *peer));
    return {};
}

}  // namespace vq::platform::single_instance
