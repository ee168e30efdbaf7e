#pragma once

#include "app/commands/local_proxy/parsed_url.h"

namespace vq::app::commands::local_proxy {

// True exactly for the host "localhost" (any letter case, no trailing dot), an IPv4 address in
// 127.0.0.0/8, or the IPv6 address ::1. A URL without a host is not loopback.
[[nodiscard]] bool is_loopback_host(const ParsedUrl& url);

}  // namespace vq::app::commands::local_proxy
