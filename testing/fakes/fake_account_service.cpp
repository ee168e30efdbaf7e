/*
 * Serves the password grant and a PKCE sign-in over plain HTTP. The authorization route stores the
 * challenge under a fresh code and redirects with that code; the token route looks the code up,
 * hashes the verifier and compares the two. Handlers run on the server's threads while a test
 * changes the replies, so both sides take mutex_. The mutex is not recursive, and record() locks
 * it too, so a handler must record the request before it takes the lock.
 */
#include "fake_account_service.h"

#include <nlohmann/json.hpp>

#include "app/commands/auth/pkce.h"

namespace vq::testing::fakes {
namespace {

// Keeps a query the address already has: "cb" with "code=code-1" gives "cb?code=code-1", and
// "cb?x=1" gives "cb?x=1&code=code-1".
std::string with_query(const std::string& address, const std::string& query) {
    return address + (address.find('?') == std::string::npos ? "?" : "&") + query;
}

}  // namespace

FakeAccountService::FakeAccountService() : FakeHttpService(std::make_unique<httplib::Server>(), false) {
    server().Post("/auth/v1/token", [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        std::string grant = request.get_param_value("grant_type");
        if (grant == "password") {
            // Locked in this branch alone, because token() takes the same mutex itself.
            std::lock_guard lock(mutex_);
            send_canned(response, password_reply_);
        } else if (grant == "pkce") {
            token(request, response);
        } else {
            send_canned(response, {400, R"({"error":"unsupported_grant_type"})"});
        }
    });
    server().Get("/auth/v1/authorize", [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        authorize(request, response);
    });
    // Comes last, since start() adds catch-all routes that would otherwise match before the ones
    // above.
    start();
}

void FakeAccountService::set_password_reply(CannedReply reply) {
    std::lock_guard lock(mutex_);
    password_reply_ = std::move(reply);
}

void FakeAccountService::set_token_reply(CannedReply reply) {
    std::lock_guard lock(mutex_);
    token_reply_ = std::move(reply);
}

void FakeAccountService::set_authorize_error(std::string error, std::optional<std::string> description) {
    std::lock_guard lock(mutex_);
    authorize_error_.emplace(std::move(error), std::move(description));
}

void FakeAccountService::authorize(const httplib::Request& request, httplib::Response& response) {
    std::string redirect = request.get_param_value("redirect_to");
    // Without a redirect address there is nowhere to send an error, so both cases are answered
    // directly with 400. The plain challenge method is refused as well.
    if (redirect.empty() || request.get_param_value("code_challenge_method") != "S256") {
        send_canned(response, {400, R"({"error":"invalid_request"})"});
        return;
    }
    std::lock_guard lock(mutex_);
    // Nothing clears the error once it is set, so later visits are sent back with it too.
    if (authorize_error_) {
        // The texts are percent-encoded because a space or an ampersand in them would break the
        // query apart.
        std::string query = "error=" + httplib::detail::encode_query_param(authorize_error_->first);
        if (authorize_error_->second) {
            query += "&error_description=" + httplib::detail::encode_query_param(*authorize_error_->second);
        }
        response.set_redirect(with_query(redirect, query));
        return;
    }
    // Codes count up from "code-1", so each one is distinct within this object and several
    // sign-ins can be open at once.
    std::string code = "code-" + std::to_string(++codes_issued_);
    challenge_by_code_[code] = request.get_param_value("code_challenge");
    response.set_redirect(with_query(redirect, "code=" + code));
}

void FakeAccountService::token(const httplib::Request& request, httplib::Response& response) {
    // With exceptions off, malformed JSON gives a discarded value, for which is_object() is false,
    // so it ends in the same 400 as a missing field.
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    std::lock_guard lock(mutex_);
    bool valid = body.is_object() && body.contains("auth_code") && body["auth_code"].is_string() &&
                 body.contains("code_verifier") && body["code_verifier"].is_string();
    if (valid) {
        // The code is erased below even when the verifier does not match, so a second try with the
        // right verifier fails as well.
        auto issued = challenge_by_code_.find(body["auth_code"].get<std::string>());
        valid =
            issued != challenge_by_code_.end() &&
            issued->second == app::commands::auth::pkce_challenge(body["code_verifier"].get<std::string>());
        // A code is good for one exchange only.
        if (issued != challenge_by_code_.end()) challenge_by_code_.erase(issued);
    }
    if (!valid) {
        send_canned(response,
                    {400, R"({"error":"invalid_grant","error_description":"PKCE verification failed"})"});
        return;
    }
    send_canned(response, token_reply_);
}

}  // namespace vq::testing::fakes
