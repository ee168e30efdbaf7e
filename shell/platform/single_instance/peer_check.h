#pragma once

#include <sys/types.h>

#include <expected>
#include <string>

namespace vq::platform::single_instance {

// The user id of the process at the other end of a connected Unix socket (SO_PEERCRED).
[[nodiscard]] std::expected<uid_t, std::string> peer_uid(int socket_fd);

// Only a process of the same user may hand arguments to the running instance.
[[nodiscard]] bool peer_allowed(uid_t own_uid, uid_t peer);

// peer_uid + peer_allowed against this process's effective user id; the error
// names the refused user id or the failed lookup.
[[nodiscard]] std::expected<void, std::string> check_peer(int socket_fd);

}  // namespace vq::platform::single_instance
