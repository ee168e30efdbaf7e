/*
 * Decides whether a text is a deep link and puts it into one standard form. GLib parses and
 * rewrites the URL, so text that is not an absolute URL drops out before its scheme is compared
 * with the configured ones. The argument scan applies this to each launch argument and keeps those
 * that pass.
 */
#include "framework/plugins/deep_link/deep_link_url.h"

#include <glib.h>

#include <memory>

namespace vq::fw::deep_link {

std::optional<std::string> parse_deep_link(std::string_view text, const std::vector<std::string>& schemes) {
    // GLib needs a terminated string, which a string_view does not promise.
    const std::string owned(text);
    // ENCODED keeps percent-escapes as they came instead of decoding and re-encoding them.
    std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(
        g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED, nullptr), &g_uri_unref);
    if (!uri) return std::nullopt;
    const char* scheme = g_uri_get_scheme(uri.get());
    bool configured = false;
    for (const auto& candidate : schemes)
        configured = configured || g_ascii_strcasecmp(scheme, candidate.c_str()) == 0;
    if (!configured) return std::nullopt;
    // g_uri_to_string returns newly allocated text, so it is copied into the result and then
    // freed.
    gchar* serialised = g_uri_to_string(uri.get());
    std::string result(serialised);
    g_free(serialised);
    // GUri keeps the scheme as written; the URL standard lowers it.
    const auto scheme_end = result.find(':');
    for (std::size_t i = 0; i < scheme_end; ++i) result[i] = g_ascii_tolower(result[i]);
    return result;
}

std::vector<std::string> deep_links_in_arguments(const std::vector<std::string>& args,
                                                 const std::vector<std::string>& schemes) {
    std::vector<std::string> urls;
    // Starts at 1 to pass over the program path; an empty argument list gives no links.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (auto url = parse_deep_link(args[i], schemes)) urls.push_back(std::move(*url));
    }
    return urls;
}

}  // namespace vq::fw::deep_link
