/*
 * Turns the address the browser came back on into an authorization code or a failure text. The
 * address goes through curl's URL parser to get the raw query, which is split into name and value
 * pairs; the outcome is then chosen from the fields found. Splitting comes before decoding, so an
 * encoded & or = inside a value does not cut it short.
 */
#include "app/commands/auth/oauth_callback.h"

#include <curl/curl.h>

#include <memory>
#include <optional>

#include "app/commands/auth/auth_log.h"
#include "app/commands/auth/text_decoding.h"

namespace vq::app::commands::auth {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// application/x-www-form-urlencoded decoding of one name or value.
std::string form_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two hex digits inside the text. A cut-off one such as %4 at the end, or
        // a wrong one such as %zz, is copied through unchanged.
        char c = text[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
                   hex_value(text[i + 2]) >= 0) {
            // %2B gives 2 * 16 + 11 = 43, a plus sign. The output is not scanned again, so it
            // stays a plus and does not become a space.
            bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            bytes += c;
        }
    }
    // Conversion waits for the whole text because one character may span several escapes, as in
    // %C3%A9.
    return utf8_lossy(bytes);
}

struct CallbackParameters {
    std::optional<std::string> code;
    std::optional<std::string> error;
    std::optional<std::string> error_description;
};

// Names are compared after decoding and with case. When a name is repeated, the last value
// replaces the earlier ones.
CallbackParameters read_parameters(std::string_view query) {
    CallbackParameters found;
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        std::size_t equals = pair.find('=');
        std::string name = form_decode(pair.substr(0, equals));
        // A name without an equals sign counts as present with an empty value.
        std::string value =
            equals == std::string_view::npos ? std::string() : form_decode(pair.substr(equals + 1));
        if (name == "code") {
            found.code = std::move(value);
        } else if (name == "error") {
            found.error = std::move(value);
        } else if (name == "error_description") {
            found.error_description = std::move(value);
        }
    }
    return found;
}

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The raw query of an absolute URL (empty when it has none), or the parser's description of the fault.
std::expected<std::string, std::string> query_of(std::string_view url_text) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return std::unexpected(std::string("out of memory"));
    // The view need not end in a NUL, which curl_url_set relies on, hence the copy.
    std::string text(url_text);
    if (CURLUcode code = curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0); code != CURLUE_OK) {
        return std::unexpected(std::string(curl_url_strerror(code)));
    }
    char* query = nullptr;
    CURLUcode code = curl_url_get(url.get(), CURLUPART_QUERY, &query, 0);
    // A missing query is not a parse fault; the caller then reports that neither code nor error
    // was found.
    if (code == CURLUE_NO_QUERY) return std::string();
    if (code != CURLUE_OK) return std::unexpected(std::string(curl_url_strerror(code)));
    std::string result(query);
    // curl allocated this string, so it is released with curl_free once copied.
    curl_free(query);
    return result;
}

}  // namespace

std::expected<std::string, std::string> parse_oauth_callback(std::string_view callback_url) {
    auto query = query_of(callback_url);
    if (!query) return std::unexpected("Failed to parse callback URL: " + query.error());
    CallbackParameters parameters = read_parameters(*query);
    // An error wins over a code wherever the two stand in the query.
    if (parameters.error) {
        std::string message = "OAuth authentication failed: " + *parameters.error;
        if (parameters.error_description) message += " - " + *parameters.error_description;
        auth_log(AuthLogLevel::Error, message);
        return std::unexpected(message);
    }
    // Presence decides, not content: "code=" succeeds with an empty string.
    if (parameters.code) {
        auth_log(AuthLogLevel::Info, "Found authorization code in callback");
        return *parameters.code;
    }
    return std::unexpected(std::string("No authorization code or error found in OAuth callback"));
}

}  // namespace vq::app::commands::auth
