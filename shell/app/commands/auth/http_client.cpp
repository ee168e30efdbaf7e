/*
 * Sends one POST through libcurl and sorts the result into a response, a response whose body broke
 * off, or a failure without a response. The URL and headers are checked first, so bad input fails
 * before a connection is made. During the transfer, callbacks collect the body and follow the
 * header lines across redirects; the tracked headers decide whether a libcurl error still counts
 * as a response. Failures carry a display line and a list of causes, and the text for an error
 * answer is taken from the body afterwards.
 */
#include "app/commands/auth/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "app/commands/auth/text_decoding.h"
#include "platform/os_error.h"

namespace vq::app::commands::auth {
namespace {

// A long, because curl_easy_setopt reads this option from its variable arguments as one. An
// eleventh redirect fails the transfer.
constexpr long kMaxRedirects = 10;

bool is_redirect_status(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Header lines of the responses of one transfer, redirects included.
struct HeaderTracker {
    long status = 0;
    bool has_location = false;
    bool head_complete = false;

    // Called once per header line. "HTTP/1.1 302 Found" has its first space at 8, so the three
    // characters from 9 give 302. Each status line clears what the previous response left, so the
    // fields describe the latest response only.
    void take(std::string_view line) {
        if (line.starts_with("HTTP/")) {
            std::size_t space = line.find(' ');
            status = space == std::string_view::npos
                         ? 0
                         : std::atol(std::string(line.substr(space + 1, 3)).c_str());
            has_location = false;
            head_complete = false;
        } else if (line == "\r\n" || line == "\n") {
            // The blank line after an interim 1xx answer does not complete the head, as the real
            // answer is still to come.
            head_complete = status >= 200;
        } else if (ascii_lower(line.substr(0, 9)) == "location:") {
            has_location = true;
        }
    }

    // The final answer's head arrived: a later failure lies in reading its body.
    [[nodiscard]] bool final_head_arrived() const {
        // A redirect with a Location is only a step on the way: if the next hop fails, the status
        // is still 302 and this is false. A 302 without Location leads nowhere and counts as
        // final.
        return head_complete && !(is_redirect_status(status) && has_location);
    }
};

// libcurl passes the line without a terminating zero, so its length comes from size times count.
// Returning any other number would abort the transfer.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<HeaderTracker*>(user)->take(std::string_view(data, size * count));
    return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Refuses control characters except tab. This includes CR and LF, which would otherwise let a
// value start another header line. The cast keeps bytes from 0x80 up, such as UTF-8 text, from
// turning negative and being refused.
bool header_value_is_sendable(std::string_view value) {
    return std::ranges::none_of(value, [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

TransportFailure builder_error(std::optional<std::string> url, std::string cause) {
    std::string display = "builder error";
    if (url) display += " for url (" + *url + ")";
    return TransportFailure{std::move(display), {std::move(cause)}};
}

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The URL as the client renders it after parsing, or why it cannot be used.
std::expected<std::string, TransportFailure> checked_url(const std::string& text) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return std::unexpected(builder_error(std::nullopt, "out of memory"));
    // Flags of 0 mean no scheme is guessed, so a text such as "example.com/x" fails here.
    if (CURLUcode code = curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0); code != CURLUE_OK) {
        return std::unexpected(builder_error(std::nullopt, curl_url_strerror(code)));
    }
    char* rendered = nullptr;
    char* scheme = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &rendered, 0) != CURLUE_OK ||
        curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
        // The first string may have been allocated before the second call failed; curl_free
        // accepts null.
        curl_free(rendered);
        return std::unexpected(builder_error(std::nullopt, "URL cannot be rendered"));
    }
    std::string result(rendered);
    std::string scheme_text = ascii_lower(scheme);
    curl_free(rendered);
    curl_free(scheme);
    // Schemes that libcurl can parse but this client does not speak, such as ftp, are stopped
    // here. The rendered URL is known by now and goes into the message.
    if (scheme_text != "http" && scheme_text != "https") {
        return std::unexpected(builder_error(result, "URL scheme is not allowed"));
    }
    return result;
}

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Expects lowercase input, since the patterns are lowercase and compared byte by byte.
bool names_tls_version_refusal(std::string_view lowered_buffer) {
    // OpenSSL's words when one side offers only versions the other refuses; a
    // TLS 1.0 or 1.1 server that gets that far fails on its legacy signature.
    static constexpr std::array<std::string_view, 6> kPatterns = {
        "unsupported protocol",   "no protocols available", "version too low",
        "alert protocol version", "wrong ssl version",      "legacy sigalg disallowed"};
    return std::ranges::any_of(kPatterns, [&](std::string_view pattern) {
        return lowered_buffer.find(pattern) != std::string::npos;
    });
}

}  // namespace

void HttpClient::CurlDeleter::operator()(void* handle) const {
    curl_easy_cleanup(static_cast<CURL*>(handle));
}

HttpClient::HttpClient(void* handle, HttpClientSettings settings)
    : handle_(handle), settings_(std::move(settings)) {}

std::expected<HttpClient, std::string> HttpClient::create(HttpClientSettings settings) {
    // Has to come before the first handle is made; repeated calls only raise libcurl's internal
    // count.
    if (CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        return std::unexpected(std::string(curl_easy_strerror(code)));
    }
    CURL* handle = curl_easy_init();
    if (handle == nullptr) return std::unexpected(std::string("libcurl could not create a transfer handle"));
    return HttpClient(handle, std::move(settings));
}

std::vector<std::string> curl_failure_causes(int curl_code, std::string_view error_buffer, long os_errno) {
    std::vector<std::string> causes;
    causes.emplace_back(curl_easy_strerror(static_cast<CURLcode>(curl_code)));
    // The buffer is left out when empty or equal to the general text, so no cause appears twice.
    if (!error_buffer.empty() && error_buffer != causes.front()) causes.emplace_back(error_buffer);
    if (os_errno != 0) causes.push_back(platform::os_error_text(static_cast<int>(os_errno)));
    // The extra line is added after the others and only for a failed TLS handshake, so the same
    // words in another kind of error do not trigger it.
    if (curl_code == CURLE_SSL_CONNECT_ERROR && names_tls_version_refusal(ascii_lower(error_buffer))) {
        causes.emplace_back("peer is incompatible: the TLS protocol version is not supported");
    }
    return causes;
}

// Although const, this reconfigures the shared handle, so calls on one client must not overlap.
std::expected<HttpResponse, TransportFailure> HttpClient::post(const HttpRequest& request) const {
    auto url = checked_url(request.url);
    if (!url) return std::unexpected(url.error());

    // Without "Expect:" libcurl would wait for a 100 Continue on larger bodies.
    std::unique_ptr<curl_slist, HeaderListDeleter> headers(curl_slist_append(nullptr, "Expect:"));
    for (const auto& [name, value] : request.headers) {
        if (!header_value_is_sendable(value) || !header_value_is_sendable(name)) {
            return std::unexpected(builder_error(std::nullopt, "failed to parse header value"));
        }
        // "Name;" is libcurl's way to send a header whose value is empty.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        // Appending to a non-empty list returns the same head pointer. The old owner therefore has
        // to release it before reset, which would otherwise free the list just stored. On null the
        // old list is unchanged and still freed by its owner.
        curl_slist* extended = curl_slist_append(headers.get(), line.c_str());
        if (extended == nullptr) return std::unexpected(builder_error(std::nullopt, "out of memory"));
        (void)headers.release();
        headers.reset(extended);
    }

    CURL* curl = static_cast<CURL*>(handle_.get());
    // Drops the options of an earlier call, among them pointers to that call's local variables,
    // but keeps open connections for reuse.
    curl_easy_reset(curl);
    // Zeroed so that it reads as an empty string if libcurl writes nothing. The buffer, tracker,
    // header list and body are used by pointer and must outlive the transfer.
    std::array<char, CURL_ERROR_SIZE> error_buffer{};
    HeaderTracker tracker;
    HttpResponse response;
    curl_easy_setopt(curl, CURLOPT_URL, url->c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer.data());
    // Keeps libcurl from using signals for timeouts, which does not go well with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // One limit for the whole transfer including redirects; libcurl takes 0 as no limit.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // By libcurl's defaults a 301, 302 or 303 turns the POST into a GET, while 307 and 308 send it
    // again with its body.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, settings_.user_agent.c_str());
    // The desktop app speaks TLS 1.2 and newer only, whatever the system's defaults allow.
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, settings_.verify_certificates ? 1L : 0L);
    // libcurl's value for matching the certificate against the host name is 2, not 1.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, settings_.verify_certificates ? 2L : 0L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The size must be set before COPYPOSTFIELDS, which copies at once and would otherwise stop at
    // the first zero byte.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &tracker);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);

    CURLcode code = curl_easy_perform(curl);
    // An error after the final head, such as a timeout halfway through a 200 body, falls through
    // and is returned as a response with body_error set.
    if (code != CURLE_OK && !tracker.final_head_arrived()) {
        char* effective = nullptr;
        curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
        long os_errno = 0;
        curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &os_errno);
        long redirects = 0;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
        // The starting URL has already passed the scheme check, so an unsupported protocol is
        // blamed on a redirect once at least one was counted.
        bool redirect_failed =
            code == CURLE_TOO_MANY_REDIRECTS || (code == CURLE_UNSUPPORTED_PROTOCOL && redirects > 0);
        std::string display = redirect_failed ? "error following redirect" : "error sending request";
        // After redirects the effective URL names the hop that failed, not the address first asked
        // for.
        display += " for url (" + std::string(effective != nullptr ? effective : url->c_str()) + ")";
        return std::unexpected(
            TransportFailure{std::move(display), curl_failure_causes(code, error_buffer.data(), os_errno)});
    }

    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    char* content_type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &content_type);
    // Null when the answer had no such header; the member then stays empty. The pointer belongs to
    // the handle, so the text is copied.
    if (content_type != nullptr) response.content_type = content_type;
    if (code != CURLE_OK) {
        std::string detail = error_buffer[0] != '\0' ? error_buffer.data() : curl_easy_strerror(code);
        // The body may hold the part that arrived, so callers need to look at body_error before
        // using it.
        response.body_error = "error reading response body: " + detail;
    }
    return response;
}

std::string error_body_text(const HttpResponse& response) {
    // A partly read body is not shown, even if some of its text arrived.
    if (response.body_error) return "Unknown error";
    return decode_text(response.body, charset_of_content_type(response.content_type));
}

}  // namespace vq::app::commands::auth
