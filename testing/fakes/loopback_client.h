#pragma once

#include <string>

namespace vq::testing::fakes {

struct FetchedPage {
    long status = 0;  // 0: no answer
    std::string content_type;
    std::string body;
    std::string error;
};

// A plain GET with libcurl, redirects not followed; for addresses on 127.0.0.1.
[[nodiscard]] FetchedPage http_get(const std::string& url);

// Whether anything accepts a connection on the loopback port.
[[nodiscard]] bool port_accepts_connections(int port);

}  // namespace vq::testing::fakes
