/*
 * Runs the browser-facing end of a sign-in: it waits for one request on the loopback server,
 * parses its target into a code or an error, answers with the matching page and leaves the outcome
 * in the shared slot. The server is taken by value, so its life ends with the call. If no request
 * comes, the slot is not touched.
 */
#include "app/commands/auth/callback_listener.h"

#include "app/commands/auth/auth_log.h"
#include "app/commands/auth/oauth_callback.h"

namespace vq::app::commands::auth {
namespace {

constexpr std::string_view kPlaceholder = "{error}";

// The message comes from the query the browser was sent with, which anyone
// able to open a link can shape: it must not become markup on the page.
std::string html_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// The search runs over the template and never over the inserted text, so a message that itself
// contains "{error}" is not expanded again. For "{error}{error}" and "a", matches at 0 and 7 move
// from to 7 and then 14, giving "aa".
std::string fill_error_page(const std::string& error_html, const std::string& message) {
    std::string escaped = html_escape(message);
    std::string page;
    std::size_t from = 0;
    while (true) {
        std::size_t at = error_html.find(kPlaceholder, from);
        if (at == std::string::npos) break;
        page.append(error_html, from, at - from);
        page += escaped;
        from = at + kPlaceholder.size();
    }
    page.append(error_html, from);
    return page;
}

void run_oauth_callback_server(LoopbackHttpServer server, std::string success_html, std::string error_html,
                               std::shared_ptr<OAuthResultSlot> slot, CallbackWaitLimits limits) {
    auth_log(AuthLogLevel::Info, "Waiting for OAuth callback...");
    // With the default limits this asks for 120 waits of 1000 ms, about two minutes in all.
    for (int attempt = 0; attempt < limits.attempts; ++attempt) {
        auto waited = server.wait_for_request(limits.wait_per_attempt);
        // A receive error costs this attempt only.
        if (!waited || !*waited) continue;
        LoopbackRequest request = std::move(**waited);

        // The request target has only path and query, so a fixed origin is put in front to give
        // the parser a full URL.
        std::string callback_url = "http://127.0.0.1" + request.target();
        auth_log(AuthLogLevel::Debug, "Received OAuth callback: " + callback_url);
        auto parsed = parse_oauth_callback(callback_url);

        OAuthCallbackOutcome outcome;
        std::string page;
        if (parsed) {
            auth_log(AuthLogLevel::Info, "Successfully extracted authorization code");
            page = success_html;
            outcome = AuthorizationCode{std::move(*parsed)};
        } else {
            auth_log(AuthLogLevel::Warn, "OAuth callback error: " + parsed.error());
            page = fill_error_page(error_html, parsed.error());
            // The error text is moved out last, after the log line and the page have used it.
            outcome = CallbackError{std::move(parsed.error())};
        }
        // A browser that already went away does not change the outcome.
        (void)request.respond(200, {{"Content-Type", "text/html; charset=utf-8"}, {"Connection", "close"}},
                              page);

        // The lock is taken after the answer was sent, so a slow browser does not keep the sign-in
        // from looking at the slot.
        std::lock_guard lock(slot->mutex);
        slot->outcome = std::move(outcome);
        return;
    }
}

}  // namespace vq::app::commands::auth
