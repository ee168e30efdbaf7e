#pragma once

#include <string>
#include <vector>

namespace vq::testing::fakes {

struct FetchedPage {
    long status = 0;  // 0: no answer
    std::string content_type;
    std::string body;
    std::string location;  // where a redirect points, absolute
    std::string error;
};

// A plain GET with libcurl, redirects not followed; for addresses on 127.0.0.1.
[[nodiscard]] FetchedPage http_get(const std::string& url);

// Loads the address and follows redirects as a browser would, at most ten,
// staying on the machine; the pages met, in order.
[[nodiscard]] std::vector<FetchedPage> browse(std::string url);

// Whether anything accepts a connection on the loopback port.
[[nodiscard]] bool port_accepts_connections(int port);

}  // namespace vq::testing::fakes
