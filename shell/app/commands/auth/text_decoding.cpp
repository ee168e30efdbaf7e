/*
 * Turns response bytes of a declared character set into UTF-8. A caller takes the label from the
 * Content-Type value with charset_of_content_type and hands it to decode_text, which converts with
 * GLib. UTF-8, an empty label and a failed conversion all end in utf8_lossy.
 */
#include "app/commands/auth/text_decoding.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace vq::app::commands::auth {
namespace {

std::string_view trim_http_space(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool names_utf8(std::string_view charset) {
    return charset.empty() || charset == "utf-8" || charset == "utf8";
}

}  // namespace

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    // Taking each byte as unsigned char keeps values above 127 in the range tolower accepts.
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string utf8_lossy(std::string_view bytes) {
    // GLib allocates the result, so it is released with g_free; a null result becomes an empty
    // text.
    std::unique_ptr<gchar, decltype(&g_free)> valid(
        g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())), &g_free);
    return valid ? std::string(valid.get()) : std::string();
}

std::string decode_text(std::string_view bytes, std::string_view charset) {
    std::string name = ascii_lower(charset);
    if (names_utf8(name)) return utf8_lossy(bytes);
    gsize written = 0;
    GError* error = nullptr;
    gchar* converted = g_convert_with_fallback(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8",
                                               name.c_str(), "\xEF\xBF\xBD", nullptr, &written, &error);
    if (converted == nullptr) {
        // An unknown label, or input the converter gave up on: read it as UTF-8.
        g_clear_error(&error);
        return utf8_lossy(bytes);
    }
    // Built from the written length, so a zero byte inside the text does not cut it short.
    std::string out(converted, written);
    g_free(converted);
    return out;
}

std::string charset_of_content_type(std::string_view content_type) {
    std::size_t start = content_type.find(';');
    while (start != std::string_view::npos) {
        std::size_t end = content_type.find(';', start + 1);
        // For the last parameter end is npos and substr clamps the length to the rest. In
        // `text/html; charset="UTF-8"` start is 9, the parameter is `charset="UTF-8"` and the
        // answer is "utf-8".
        std::string_view parameter = trim_http_space(content_type.substr(start + 1, end - start - 1));
        std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos &&
            ascii_lower(trim_http_space(parameter.substr(0, equals))) == "charset") {
            std::string_view value = trim_http_space(parameter.substr(equals + 1));
            // The length check keeps a lone quote from being taken as both the opening and the
            // closing one.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return ascii_lower(value);
        }
        start = end;
    }
    return {};
}

}  // namespace vq::app::commands::auth
