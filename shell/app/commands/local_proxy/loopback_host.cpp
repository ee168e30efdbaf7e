/*
 * Decides whether a host written in a URL, or a socket address, means this machine. Neither check
 * looks up a name: hosts are judged by their text alone, addresses by their bytes.
 */
#include "app/commands/local_proxy/loopback_host.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <string_view>

namespace vq::app::commands::local_proxy {
namespace {

// ASCII-only on purpose: a locale's case rules must not widen what counts as local.
bool equals_ascii_case_insensitive(std::string_view text, std::string_view lower) {
    // Only the first text is folded ('A' is 65, plus 32 is 97, 'a'), so the second must already be
    // lower case.
    return std::ranges::equal(text, lower,
                              [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
}

}  // namespace

bool is_loopback_host(const ParsedUrl& url) {
    auto host = url.host();
    if (!host) return false;
    // "[]" is too short for this branch and ends as not local below.
    if (host->size() > 2 && host->front() == '[' && host->back() == ']') {
        in6_addr address{};
        auto inner = host->substr(1, host->size() - 2);
        return inet_pton(AF_INET6, inner.c_str(), &address) == 1 && IN6_IS_ADDR_LOOPBACK(&address);
    }
    in_addr address{};
    if (inet_pton(AF_INET, host->c_str(), &address) == 1) return (ntohl(address.s_addr) >> 24) == 127;
    return equals_ascii_case_insensitive(*host, "localhost");
}

bool is_loopback_address(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        auto ipv4 = reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr;
        return (ntohl(ipv4) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto& ipv6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        return IN6_IS_ADDR_LOOPBACK(&ipv6) || (IN6_IS_ADDR_V4MAPPED(&ipv6) && ipv6.s6_addr[12] == 127);
    }
    return false;
}

}  // namespace vq::app::commands::local_proxy
