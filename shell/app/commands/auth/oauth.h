#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/commands/auth/callback_listener.h"
#include "app/commands/auth/default_browser.h"

namespace vq::app::commands::auth {

struct OAuthLoginArgs {
    std::string provider;
    std::string auth_server_url;
    std::string supabase_key;
    std::string success_html;
    std::string error_html;
};

struct OAuthTokens {
    std::string access_token;
    std::optional<std::string> refresh_token;
    std::optional<std::int64_t> expires_in;
};

// {"access_token", "refresh_token", "expires_in"}, absent values as null.
[[nodiscard]] nlohmann::ordered_json to_json(const OAuthTokens& tokens);

struct OAuthOptions {
    UrlOpener open_url = open_with_default_handler;
    CallbackWaitLimits callback_limits;
    std::chrono::milliseconds request_timeout{30000};
};

// Browser sign-in with PKCE: binds a loopback listener, opens the authorization
// page, waits on a listener thread of its own for the browser's return (about
// two minutes at most), then exchanges the code. Blocks the calling thread.
[[nodiscard]] std::expected<OAuthTokens, std::string> oauth_login_impl(const OAuthLoginArgs& args,
                                                                       const OAuthOptions& options = {});

// The second half: the code and the verifier for tokens at the token endpoint.
[[nodiscard]] std::expected<OAuthTokens, std::string> exchange_code_for_token(
    const std::string& auth_server_url, const std::string& code, const std::string& code_verifier,
    const std::string& supabase_key, std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));

// The authorization page's address for a trimmed server address.
[[nodiscard]] std::string authorization_url(const std::string& server_base, const std::string& provider,
                                            const std::string& redirect_address,
                                            const std::string& challenge);

}  // namespace vq::app::commands::auth
