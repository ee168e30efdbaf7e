/*
 * Turns a sign-in request that could not be sent into one log line and one message for the user.
 * describe_network_error picks the call site's patterns, gathers the failure's display text and
 * causes into one lower-case string, and looks for groups of words in it. The first group that
 * matches decides, so the order of the tests is part of the result.
 */
#include "app/commands/auth/network_errors.h"

#include <fmt/format.h>

#include "app/commands/auth/auth_log.h"
#include "app/commands/auth/text_decoding.h"

namespace vq::app::commands::auth {
namespace {

// Patterns for fill, with one {} apiece. The views point at string literals, so they outlive the
// struct.
struct CallSiteTexts {
    std::string_view log_line;
    std::string_view tls_version;
    std::string_view fallback;
};

CallSiteTexts texts_for(SignInCallSite site) {
    switch (site) {
        case SignInCallSite::HostedPasswordGrant:
            return {"Supabase login network error: {}",
                    "TLS version not supported: The Supabase server appears to require an unsupported TLS "
                    "version. "
                    "Please contact support. Technical details: {}",
                    "Network error connecting to Supabase: {}"};
        case SignInCallSite::SelfHostedLogin:
            return {
                "Spring Boot login network error: {}",
                "TLS version not supported: The server appears to be using TLS 1.0 or TLS 1.1, which are not "
                "supported by this desktop app. Please upgrade your server to use TLS 1.2 or higher, or use "
                "the "
                "web version of Vasten Quire instead. Technical details: {}",
                "Network error: {}"};
        case SignInCallSite::OAuthCodeExchange:
            return {
                "OAuth token exchange network error: {}",
                "TLS version not supported: The authentication server appears to require an unsupported TLS "
                "version. Please contact support. Technical details: {}",
                "Failed to exchange code for token: {}"};
    }
    return {"{}", "{}", "{}"};
}

// The display text and every cause, lower-cased; joined by " | ", which holds no test word.
std::string tested_text(const TransportFailure& failure) {
    std::string text = failure.display;
    for (const std::string& cause : failure.causes) text += " | " + cause;
    return ascii_lower(text);
}

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// Expects lower-case text. "handshake" counts only beside "tls" or "ssl", which may come from
// another cause: "SSL connect error" plus "sslv3 alert handshake failure" matches, while
// "handshake interrupted" alone does not.
bool shows_tls_version_problem(std::string_view text) {
    return contains(text, "peer is incompatible") || contains(text, "protocol version") ||
           contains(text, "peerincompatible") ||
           (contains(text, "handshake") && (contains(text, "tls") || contains(text, "ssl")));
}

// The pattern is not a compile-time constant, so fmt checks it at run time and throws on a
// malformed one. Braces inside value are printed as they are.
std::string fill(std::string_view pattern, std::string_view value) {
    return fmt::format(fmt::runtime(pattern), value);
}

}  // namespace

std::string dns_failure_message() {
    return "DNS resolution failed: Cannot resolve hostname. Check if the server URL is correct.";
}

std::string describe_network_error(SignInCallSite site, const TransportFailure& failure,
                                   std::string_view login_url) {
    CallSiteTexts texts = texts_for(site);
    auth_log(AuthLogLevel::Error, fill(texts.log_line, failure.display));
    std::string tested = tested_text(failure);
    if (shows_tls_version_problem(tested)) return fill(texts.tls_version, failure.display);
    // The other two call sites stop here, which is why they need no login_url.
    if (site != SignInCallSite::SelfHostedLogin) return fill(texts.fallback, failure.display);

    // Tested after the version check, whose texts can hold these words too, and before the refusal
    // test: a failure naming both "ssl" and "connection refused" gets this text.
    if (contains(tested, "tls") || contains(tested, "ssl") || contains(tested, "certificate") ||
        contains(tested, "decrypt")) {
        return fill(
            "TLS/SSL connection error: This usually means the server has certificate issues. The desktop app "
            "accepts "
            "self-signed certificates, so this might be a TLS version issue. Technical details: {}",
            failure.display);
    }
    if (contains(tested, "connection refused")) {
        return fill(
            "Connection refused: Server is not reachable at {}. Check if the server is running and the URL "
            "is "
            "correct.",
            login_url);
    }
    if (contains(tested, "timeout")) {
        return fill("Connection timeout: Server at {} is not responding. Check your network connection.",
                    login_url);
    }
    if (contains(tested, "dns") || contains(tested, "resolve")) return dns_failure_message();
    return fill(texts.fallback, failure.display);
}

}  // namespace vq::app::commands::auth
