/*
 * Signs a user in through the browser with OAuth and PKCE and returns the tokens. oauth_login_impl
 * makes a verifier and its challenge, opens a loopback listener, sends the browser to the
 * authorization address and waits for the callback; exchange_code_for_token then trades the code
 * and the verifier for tokens. The challenge travels in the URL, while the verifier is sent only
 * in that exchange. The listener must be bound before the URL is built, because its port is part
 * of the redirect address. Failures come back as text in std::expected.
 */
#include "app/commands/auth/oauth.h"

#include <atomic>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

#include "app/commands/auth/auth_log.h"
#include "app/commands/auth/http_client.h"
#include "app/commands/auth/http_status.h"
#include "app/commands/auth/network_errors.h"
#include "app/commands/auth/pkce.h"
#include "app/commands/auth/server_address.h"

namespace vq::app::commands::auth {
namespace {

nlohmann::ordered_json optional_json(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The parser stores non-negative integers as unsigned, and is_number_integer is true for them as
// well, so the unsigned case comes first: 9223372036854775807 is kept, and one more gives nothing
// instead of turning negative. Fractions and strings such as "3600" give nothing too.
std::optional<std::int64_t> signed_64_bit_integer(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

// access_token must be present as a string. The other two fields are optional, and a value of the
// wrong type counts as missing rather than failing the sign-in.
std::expected<OAuthTokens, std::string> tokens_from_response(const nlohmann::json& document) {
    if (!document.is_object()) return std::unexpected(std::string("No access_token in token response"));
    auto access = document.find("access_token");
    if (access == document.end() || !access->is_string()) {
        return std::unexpected(std::string("No access_token in token response"));
    }
    OAuthTokens tokens{access->get<std::string>(), std::nullopt, std::nullopt};
    if (auto refresh = document.find("refresh_token"); refresh != document.end() && refresh->is_string()) {
        tokens.refresh_token = refresh->get<std::string>();
    }
    if (auto expires = document.find("expires_in"); expires != document.end()) {
        tokens.expires_in = signed_64_bit_integer(*expires);
    }
    return tokens;
}

// Waits for the browser on a thread of its own; the slot is read once that thread has ended.
std::expected<OAuthCallbackOutcome, std::string> wait_for_callback(LoopbackHttpServer server,
                                                                   const OAuthLoginArgs& args,
                                                                   const CallbackWaitLimits& limits) {
    // The closure holds its own references to the slot and the flag. The HTML texts are copied and
    // the server is moved in, so the thread does not refer to args.
    auto slot = std::make_shared<OAuthResultSlot>();
    auto ended_abnormally = std::make_shared<std::atomic<bool>>(false);
    std::thread listener;
    try {
        listener = std::thread([server = std::move(server), success = args.success_html,
                                error = args.error_html, slot, limits, ended_abnormally]() mutable {
            // An exception leaving a thread's function calls std::terminate, so it is turned into
            // a flag that is checked after the join.
            try {
                run_oauth_callback_server(std::move(server), std::move(success), std::move(error), slot,
                                          limits);
            } catch (...) {
                ended_abnormally->store(true);
            }
        });
    } catch (const std::system_error& error) {
        // The closure, and with it the listener, is gone already: the port is closed.
        return std::unexpected(std::string("Failed to start OAuth callback listener: ") + error.what());
    }
    // Blocks the caller until the listener thread ends. A joinable std::thread must not be
    // destroyed, so the join has to come before any return below.
    listener.join();
    if (ended_abnormally->load())
        return std::unexpected(std::string("OAuth callback server thread panicked"));
    std::lock_guard lock(slot->mutex);
    // A std::monostate here means that no outcome was stored; oauth_login_impl reports it as a
    // timeout.
    return std::exchange(slot->outcome, std::monostate{});
}

}  // namespace

// Absent values are written as null, so the three keys are present in the result, in this order.
nlohmann::ordered_json to_json(const OAuthTokens& tokens) {
    nlohmann::ordered_json json;
    json["access_token"] = tokens.access_token;
    json["refresh_token"] = optional_json(tokens.refresh_token);
    json["expires_in"] =
        tokens.expires_in ? nlohmann::ordered_json(*tokens.expires_in) : nlohmann::ordered_json(nullptr);
    return json;
}

// server_base must come without a trailing slash, as the path is appended directly. S256 tells the
// server that the challenge is the SHA-256 hash of the verifier in base64url form.
std::string authorization_url(const std::string& server_base, const std::string& provider,
                              const std::string& redirect_address, const std::string& challenge) {
    // The provider is encoded like the other values so that it cannot add parameters of its own.
    return server_base + "/auth/v1/authorize?provider=" + percent_encode(provider) +
           "&redirect_to=" + percent_encode(redirect_address) +
           "&code_challenge=" + percent_encode(challenge) +
           "&code_challenge_method=S256&prompt=select_account";
}

std::expected<OAuthTokens, std::string> oauth_login_impl(const OAuthLoginArgs& args,
                                                         const OAuthOptions& options) {
    auth_log(AuthLogLevel::Info, "Starting OAuth login for provider: " + args.provider +
                                     " with auth server: " + args.auth_server_url);
    // Kept for the whole sign-in: the token endpoint hashes the verifier and compares it with the
    // challenge sent earlier, so the same value must reach the exchange.
    auto verifier = make_code_verifier();
    if (!verifier) return std::unexpected(verifier.error());
    std::string challenge = pkce_challenge(*verifier);
    auth_log(AuthLogLevel::Debug,
             "PKCE code_verifier generated: " + std::to_string(verifier->size()) + " chars");
    auth_log(AuthLogLevel::Debug, "PKCE code_challenge: " + challenge);

    // Port 0 lets the system choose a free port. From here on the kernel queues connections, so a
    // browser that answers before wait_for_callback runs is not lost.
    auto server = LoopbackHttpServer::bind("127.0.0.1:0");
    if (!server) return std::unexpected("Failed to create OAuth callback server: " + server.error());
    std::string redirect_address = "http://127.0.0.1:" + std::to_string(server->port()) + "/callback";
    auth_log(AuthLogLevel::Info, "OAuth callback URL: " + redirect_address);

    std::string url = authorization_url(strip_trailing_slashes(args.auth_server_url), args.provider,
                                        redirect_address, challenge);
    auth_log(AuthLogLevel::Info, "Full OAuth URL: " + url);
    auth_log(AuthLogLevel::Info, "========================================");

    if (auto opened = options.open_url(url); !opened) {
        std::string text = "Failed to open browser: " + opened.error();
        auth_log(AuthLogLevel::Error, text);
        return std::unexpected(text);  // the listener closes as it goes out of scope
    }

    // Ownership of the listener goes to the waiting thread, so server must not be used after this.
    auto outcome = wait_for_callback(std::move(*server), args, options.callback_limits);
    if (!outcome) return std::unexpected(outcome.error());
    if (auto* error = std::get_if<CallbackError>(&*outcome)) return std::unexpected(error->message);
    auto* code = std::get_if<AuthorizationCode>(&*outcome);
    if (code == nullptr) return std::unexpected(std::string("OAuth callback timeout - no response received"));

    auth_log(AuthLogLevel::Info, "OAuth completed with authorization code flow, exchanging code...");
    return exchange_code_for_token(args.auth_server_url, code->code, *verifier, args.supabase_key,
                                   options.request_timeout);
}

std::expected<OAuthTokens, std::string> exchange_code_for_token(const std::string& auth_server_url,
                                                                const std::string& code,
                                                                const std::string& code_verifier,
                                                                const std::string& supabase_key,
                                                                std::chrono::milliseconds timeout) {
    auth_log(AuthLogLevel::Info, "Exchanging authorization code for access token with PKCE");
    // The hosted service always has a real certificate, so it is verified.
    auto client = HttpClient::create(HttpClientSettings{timeout, true, kSignInUserAgent});
    if (!client) {
        std::string text = "Failed to create HTTP client: " + client.error();
        auth_log(AuthLogLevel::Error, text);
        return std::unexpected(text);
    }
    // oauth_login_impl passes the server address untrimmed, so the slashes are stripped again
    // here.
    std::string token_url = strip_trailing_slashes(auth_server_url) + "/auth/v1/token?grant_type=pkce";
    nlohmann::ordered_json body;
    body["auth_code"] = code;
    body["code_verifier"] = code_verifier;
    auth_log(AuthLogLevel::Debug, "Token exchange URL: " + token_url);
    auth_log(AuthLogLevel::Debug, "Code verifier length: " + std::to_string(code_verifier.size()) + " chars");

    // dump would by default throw on text that is not valid UTF-8; the replace handler puts U+FFFD
    // there instead, so an odd code from the callback raises no exception.
    auto response =
        client->post(HttpRequest{token_url,
                                 {{"Content-Type", "application/json"},
                                  {"apikey", supabase_key},
                                  {"Authorization", "Bearer " + supabase_key}},
                                 body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
    if (!response)
        return std::unexpected(describe_network_error(SignInCallSite::OAuthCodeExchange, response.error()));

    // The status is judged before body_error, so a refusal is reported as such even when reading
    // its body failed. Redirect codes such as 302 count as failures here too.
    if (response->status < 200 || response->status > 299) {
        std::string text = error_body_text(*response);
        auth_log(AuthLogLevel::Error,
                 "Token exchange failed with status " + status_display(response->status) + ": " + text);
        return std::unexpected("Token exchange failed: " + text);
    }
    if (response->body_error)
        return std::unexpected("Failed to parse token response: " + *response->body_error);
    // Plain JSON has no byte-order mark; the parser would otherwise pass over one.
    bool has_bom = response->body.starts_with("\xEF\xBB\xBF");
    nlohmann::json document = has_bom ? nlohmann::json(nlohmann::json::value_t::discarded)
                                      : nlohmann::json::parse(response->body, nullptr, false);
    if (document.is_discarded()) {
        return std::unexpected(std::string("Failed to parse token response: error decoding response body"));
    }
    auth_log(AuthLogLevel::Info, "Token exchange successful");
    return tokens_from_response(document);
}

}  // namespace vq::app::commands::auth
