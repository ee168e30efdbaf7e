#pragma once

#include <curl/curl.h>

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/commands/local_proxy/frame.h"
#include "app/commands/local_proxy/parsed_url.h"

namespace vq::app::commands::local_proxy {

struct OutgoingRequest {
    std::string method;
    std::vector<HeaderPair> headers;  // already checked, sent in this order
    std::vector<std::uint8_t> body;   // empty: the request carries no body
};

struct ReceivedResponse {
    std::uint16_t status = 0;
    // Lower-case names, every value of one name together, names in order of first arrival.
    std::vector<HeaderPair> headers;
    std::vector<std::uint8_t> body;
};

// The HTTP client of the proxy. Transfers share one connection cache and DNS cache. Redirects
// are never followed, only http and https are spoken, the environment's proxy settings are
// ignored and a socket is opened only towards a loopback address, so whatever a name resolves
// to, a request cannot leave the machine.
class LocalProxyClient {
  public:
    [[nodiscard]] static std::expected<std::unique_ptr<LocalProxyClient>, std::string> create();
    ~LocalProxyClient();
    LocalProxyClient(const LocalProxyClient&) = delete;
    LocalProxyClient& operator=(const LocalProxyClient&) = delete;

    // Blocks until the whole response is in or the transfer fails (libcurl's error text).
    [[nodiscard]] std::expected<ReceivedResponse, std::string> send(const ParsedUrl& url,
                                                                    const OutgoingRequest& request) const;

  private:
    LocalProxyClient() = default;
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self);
    static void unlock(CURL*, curl_lock_data data, void* self);

    CURLSH* share_ = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> share_locks_;
};

struct LocalProxyClientSlot {
    std::mutex mutex;
    std::unique_ptr<LocalProxyClient> client;
};

// The process-wide client slot; filled on first successful use and kept for the process's life.
LocalProxyClientSlot& LOCAL_PROXY_CLIENT();

// The shared client, built on first use; concurrent first callers wait for one construction. A
// failed construction is not kept, so the next request tries again.
[[nodiscard]] std::expected<const LocalProxyClient*, std::string> local_proxy_client();

}  // namespace vq::app::commands::local_proxy
