#include "app/navigation_guard.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/utils/logging.h"

namespace vq::app {
namespace {

// The URL as WebKit itself parses and serialises it (the URL standard's parser):
// scheme and domain in lower case, IPv4 hosts in dotted decimal, tabs and line
// breaks dropped, "\" read as "/" in http(s) URLs, and a bare "%" left alone. A
// request object is the public face of that parser; it does no I/O. A URL WebKit
// cannot parse comes back unchanged.
std::string parsed_by_webkit(std::string_view url) {
    WebKitURIRequest* request = webkit_uri_request_new(std::string(url).c_str());
    const char* serialized = webkit_uri_request_get_uri(request);
    std::string out = serialized != nullptr ? serialized : "";
    g_object_unref(request);
    return out;
}

bool is_scheme(std::string_view text) {
    if (text.empty() || text.front() < 'a' || text.front() > 'z') return false;
    return std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

bool is_port(std::string_view text) {
    if (text.size() > 5 || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return text.empty() || std::stoul(std::string(text)) <= 65535;
}

// The host of a serialised http(s) URL ("//[user@]host[:port]..." after the
// scheme), or none when the authority is not one a valid URL has.
std::optional<std::string_view> host_of(std::string_view after_scheme) {
    if (!after_scheme.starts_with("//")) return std::nullopt;
    std::string_view authority = after_scheme.substr(2, after_scheme.find_first_of("/?#", 2) - 2);
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && (rest.front() != ':' || !is_port(rest.substr(1)))) return std::nullopt;
        return authority.substr(0, close + 1);
    }
    auto colon = authority.find(':');
    if (colon != std::string_view::npos && !is_port(authority.substr(colon + 1))) return std::nullopt;
    std::string_view host = authority.substr(0, colon);
    if (host.empty()) return std::nullopt;
    return host;
}

}  // namespace

bool is_allowed_navigation_url(std::string_view url) {
    const std::string parsed = parsed_by_webkit(url);
    const std::string_view text = parsed;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = text.substr(0, colon);
    if (!is_scheme(scheme)) return false;
    if (scheme == "tauri" || scheme == "about" || scheme == "blob" || scheme == "data") return true;
    if (scheme != "http" && scheme != "https") return false;
    auto host = host_of(text.substr(colon + 1));
    return host && (*host == "localhost" || *host == "127.0.0.1" || *host == "tauri.localhost");
}

bool block_disallowed_navigation(std::string_view /*window_label*/, std::string_view url) {
    if (is_allowed_navigation_url(url)) return true;
    append_log("🚫 Blocked webview navigation to: " + std::string(url));
    return false;
}

}  // namespace vq::app
