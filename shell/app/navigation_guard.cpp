#include "app/navigation_guard.h"

#include <glib.h>

#include <optional>
#include <string>

#include "app/utils/logging.h"

namespace vq::app {
namespace {

std::string lower_ascii(const char* text) {
    gchar* lowered = g_ascii_strdown(text, -1);
    std::string out(lowered);
    g_free(lowered);
    return out;
}

std::optional<std::string> lower_host(GUri* uri) {
    const char* host = g_uri_get_host(uri);
    if (host == nullptr || *host == '\0') return std::nullopt;
    return lower_ascii(host);
}

}  // namespace

bool is_allowed_navigation_url(std::string_view url) {
    GUri* uri = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr) return false;
    const std::string scheme = lower_ascii(g_uri_get_scheme(uri));
    bool allowed = false;
    if (scheme == "tauri" || scheme == "about" || scheme == "blob" || scheme == "data") {
        allowed = true;
    } else if (scheme == "http" || scheme == "https") {
        auto host = lower_host(uri);
        allowed = host && (*host == "localhost" || *host == "127.0.0.1" || *host == "tauri.localhost");
    }
    g_uri_unref(uri);
    return allowed;
}

bool block_disallowed_navigation(std::string_view /*window_label*/, std::string_view url) {
    if (is_allowed_navigation_url(url)) return true;
    append_log("🚫 Blocked webview navigation to: " + std::string(url));
    return false;
}

}  // namespace vq::app
