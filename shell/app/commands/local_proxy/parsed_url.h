#pragma once

#include <curl/curl.h>

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vq::app::commands::local_proxy {

// An absolute URL as libcurl parses it. The same handle is later given to the transfer, so the
// host that is checked is the host that is connected to.
class ParsedUrl {
  public:
    // Fails with "relative URL without a base" when the text has no scheme, otherwise with
    // libcurl's text for the fault it found.
    [[nodiscard]] static std::expected<ParsedUrl, std::string> parse(std::string_view text);

    // Lower case, as the parser normalises it.
    [[nodiscard]] std::string scheme() const;
    // Absent for URLs without a host (file:///x). IPv6 addresses come in brackets; IPv4
    // addresses in short or numeric forms come as four dotted decimals.
    [[nodiscard]] std::optional<std::string> host() const;
    [[nodiscard]] CURLU* handle() const { return handle_.get(); }

  private:
    struct Release {
        void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
    };
    explicit ParsedUrl(CURLU* handle) : handle_(handle) {}
    std::unique_ptr<CURLU, Release> handle_;
};

}  // namespace vq::app::commands::local_proxy
