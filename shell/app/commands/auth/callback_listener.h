#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "app/commands/auth/loopback_http_server.h"

namespace vq::app::commands::auth {

struct AuthorizationCode {
    std::string code;
};

struct CallbackError {
    std::string message;
};

// What the listener leaves for the waiting sign-in: nothing (no request came), a code, or an error.
using OAuthCallbackOutcome = std::variant<std::monostate, AuthorizationCode, CallbackError>;

// Shared by the sign-in and its listener thread; the listener writes it once.
struct OAuthResultSlot {
    std::mutex mutex;
    OAuthCallbackOutcome outcome;
};

struct CallbackWaitLimits {
    int attempts = 120;
    std::chrono::milliseconds wait_per_attempt{1000};
};

// Body of the listener thread: answers the first request that arrives with the
// success or error page, stores the outcome, then closes the port by releasing
// the server. Gives up silently after the attempts pass without a request.
void run_oauth_callback_server(LoopbackHttpServer server, std::string success_html, std::string error_html,
                               std::shared_ptr<OAuthResultSlot> slot, CallbackWaitLimits limits = {});

// The error page with every "{error}" replaced by the HTML-escaped message.
[[nodiscard]] std::string fill_error_page(const std::string& error_html, const std::string& message);

}  // namespace vq::app::commands::auth
