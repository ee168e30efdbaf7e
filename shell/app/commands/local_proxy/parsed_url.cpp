#include "app/commands/local_proxy/parsed_url.h"

#include <cctype>

namespace vq::app::commands::local_proxy {
namespace {

// A scheme is a letter followed by letters, digits, "+", "-" or ".", ended by ":".
bool starts_with_scheme(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return false;
    for (char c : text.substr(1)) {
        if (c == ':') return true;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

std::optional<std::string> get_part(CURLU* handle, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(handle, part, &value, 0) != CURLUE_OK || value == nullptr) return std::nullopt;
    std::string copy(value);
    curl_free(value);
    return copy;
}

}  // namespace

std::expected<ParsedUrl, std::string> ParsedUrl::parse(std::string_view text) {
    if (!starts_with_scheme(text)) return std::unexpected(std::string("relative URL without a base"));
    // libcurl reads a C string; an embedded NUL would silently cut the URL short.
    if (text.find('\0') != std::string_view::npos) {
        return std::unexpected(std::string(curl_url_strerror(CURLUE_MALFORMED_INPUT)));
    }
    ParsedUrl url(curl_url());
    if (!url.handle_) return std::unexpected(std::string(curl_url_strerror(CURLUE_OUT_OF_MEMORY)));
    // Any scheme parses; which ones are relayed is the caller's decision.
    auto code =
        curl_url_set(url.handle(), CURLUPART_URL, std::string(text).c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (code != CURLUE_OK) return std::unexpected(std::string(curl_url_strerror(code)));
    return url;
}

std::string ParsedUrl::scheme() const {
    return get_part(handle(), CURLUPART_SCHEME).value_or("");
}

std::optional<std::string> ParsedUrl::host() const {
    auto host = get_part(handle(), CURLUPART_HOST);
    if (host && host->empty()) return std::nullopt;
    return host;
}

}  // namespace vq::app::commands::local_proxy
