#pragma once

#include <sys/socket.h>

#include "app/commands/local_proxy/parsed_url.h"

namespace vq::app::commands::local_proxy {

// True exactly for the host "localhost" (any letter case, no trailing dot), an IPv4 address in
// 127.0.0.0/8, or the IPv6 address ::1. A URL without a host is not loopback.
[[nodiscard]] bool is_loopback_host(const ParsedUrl& url);

// True for a socket address in 127.0.0.0/8, ::1, or 127.0.0.0/8 mapped into IPv6: where a
// resolved name may be connected to.
[[nodiscard]] bool is_loopback_address(const sockaddr* address);

}  // namespace vq::app::commands::local_proxy
