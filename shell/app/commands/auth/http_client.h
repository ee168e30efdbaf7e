#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vq::app::commands::auth {

// "VastenQuire-Desktop/1.0" and the name of the application framework.
inline constexpr const char* kSignInUserAgent = "VastenQuire-Desktop/1.0 vq-framework";

struct HttpClientSettings {
    // Limit on the whole request, from connecting until the body has been read.
    std::chrono::milliseconds timeout{30000};
    bool verify_certificates = true;
    std::string user_agent = kSignInUserAgent;
};

struct HttpRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // sent with POST
};

struct HttpResponse {
    long status = 0;
    std::string content_type;
    std::string body;
    // Set when the status and headers arrived but the body could not be read whole.
    std::optional<std::string> body_error;
};

// A request that got no response. display is the one-line text for the user
// ("error sending request for url (...)", "builder error", ...); causes are the
// descriptions of what lay beneath, outermost first.
struct TransportFailure {
    std::string display;
    std::vector<std::string> causes;
};

// One client per sign-in request: libcurl with the settings above, redirects
// followed (at most 10), http and https only. Header values holding control
// characters are refused as a builder error before anything is sent.
class HttpClient {
  public:
    static std::expected<HttpClient, std::string> create(HttpClientSettings settings);

    [[nodiscard]] std::expected<HttpResponse, TransportFailure> post(const HttpRequest& request) const;

  private:
    struct CurlDeleter {
        void operator()(void* handle) const;
    };
    HttpClient(void* handle, HttpClientSettings settings);

    std::unique_ptr<void, CurlDeleter> handle_;
    HttpClientSettings settings_;
};

// Causes of a libcurl failure, outermost first: libcurl's text for the code, its
// error buffer, the system error, and a plain naming of a TLS protocol-version
// refusal, which OpenSSL words in ways the error texts would otherwise miss.
[[nodiscard]] std::vector<std::string> curl_failure_causes(int curl_code, std::string_view error_buffer,
                                                           long os_errno);

// The body of a non-2xx answer as text in its declared character set, or "Unknown error".
[[nodiscard]] std::string error_body_text(const HttpResponse& response);

}  // namespace vq::app::commands::auth
