/*
 * Signs a user in with a name and password by one of two routes, and reduces either server's
 * answer to one LoginResult or one text for the user. login_impl picks the route by comparing
 * addresses, creates the client and hands over to the matching sign-in function. That function
 * sends one POST, then either parses the body of a 2xx answer or maps the failure to a text.
 * Failures travel back as the error side of std::expected, while the server's own error body goes
 * to the log.
 */
#include "app/commands/auth/login.h"

#include <array>

#include "app/commands/auth/auth_log.h"
#include "app/commands/auth/http_client.h"
#include "app/commands/auth/http_status.h"
#include "app/commands/auth/login_response.h"
#include "app/commands/auth/network_errors.h"
#include "app/commands/auth/server_address.h"
#include "app/utils/unicode_text.h"

namespace vq::app::commands::auth {
namespace {

// A body that does not read as the record is reported in the client's words;
// the reader's own message reaches no user.
constexpr const char* kUndecodableBody = "error decoding response body";

// An absent value becomes JSON null while an empty string stays "", so the two remain
// distinguishable in the output.
nlohmann::ordered_json optional_json(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// Compact JSON with members in name order; the sorted map of nlohmann::json gives both.
std::string compact_json(const nlohmann::json& body) {
    // Indent -1 puts everything on one line. The replace handler turns invalid UTF-8 in a name or
    // password into U+FFFD; the default handler would throw out of functions that report errors
    // through std::expected.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool is_success(long status) {
    return status >= 200 && status <= 299;
}

std::expected<LoginResult, std::string> sign_in_hosted(const HttpClient& client, const std::string& base,
                                                       const LoginArgs& args) {
    // base arrives without trailing slashes, so the joined URL has a single one before the path.
    // args.mfa_code plays no part on this route.
    HttpRequest request{base + "/auth/v1/token?grant_type=password",
                        {{"Content-Type", "application/json;charset=UTF-8"},
                         {"apikey", args.supabase_key},
                         {"Authorization", "Bearer " + args.supabase_key},
                         {"X-Client-Info", "supabase-js-web/2.58.0"},
                         {"X-Supabase-Api-Version", "2024-01-01"}},
                        compact_json({{"email", args.username}, {"password", args.password}})};
    auto response = client.post(request);
    if (!response)
        return std::unexpected(describe_network_error(SignInCallSite::HostedPasswordGrant, response.error()));

    if (is_success(response->status)) {
        // The status can arrive even though reading the body failed, so body_error has to be
        // checked before the body is parsed.
        if (response->body_error)
            return std::unexpected("Failed to parse Supabase response: " + *response->body_error);
        auto parsed = parse_supabase_login_response(response->body);
        if (!parsed)
            return std::unexpected(std::string("Failed to parse Supabase response: ") + kUndecodableBody);
        const SupabaseUser& user = parsed->user;
        std::string username = args.username;
        // Presence decides, not content: a full_name of "" still wins over the email. Without a
        // name the email is used, and without either the name the user typed stays.
        if (user.user_metadata && user.user_metadata->full_name) {
            username = *user.user_metadata->full_name;
        } else if (user.email) {
            username = *user.email;
        }
        // user refers into parsed, so the email is copied from it while the two tokens, which are
        // not read again, are moved out.
        return LoginResult{std::move(parsed->access_token), std::move(username), user.email,
                           std::move(parsed->refresh_token)};
    }

    std::string text = error_body_text(*response);
    auth_log(AuthLogLevel::Error,
             "Supabase login failed with status " + status_display(response->status) + ": " + text);
    // This route reports 400 as wrong credentials too; the self-hosted route reports it as a plain
    // failed login.
    if (response->status == 400 || response->status == 401)
        return std::unexpected(std::string("Invalid username or password"));
    if (response->status == 403) return std::unexpected(std::string("Access denied"));
    return std::unexpected("Login failed: " + status_display(response->status));
}

// The server's own word for a second-factor problem, when its answer carries one.
std::optional<std::string> mfa_error_of(const std::string& text) {
    // With exceptions switched off, text that is not JSON yields a discarded value instead of a
    // throw. Error bodies may well be HTML or empty, and those simply carry no second-factor word.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    auto error = document.find("error");
    if (error == document.end() || !error->is_string()) return std::nullopt;
    const auto& value = error->get_ref<const std::string&>();
    // The match is exact, so "MFA_REQUIRED" or " mfa_required" gives nullopt and the caller falls
    // back to the status.
    if (value == "mfa_required" || value == "invalid_mfa_code") return value;
    return std::nullopt;
}

std::expected<LoginResult, std::string> sign_in_self_hosted(const HttpClient& client, const std::string& base,
                                                            const LoginArgs& args) {
    std::string login_url = base + "/api/v1/auth/login";
    auth_log(AuthLogLevel::Debug, "Spring Boot login URL: " + login_url);
    nlohmann::json body{{"username", args.username}, {"password", args.password}};
    if (args.mfa_code) {
        // Pasted codes can carry blanks around them: " 123 456" followed by a newline is sent as
        // "123 456", inner space kept. A code that trims to nothing is left out of the body, just
        // like an absent one.
        std::string code = trim_unicode_white_space(*args.mfa_code);
        if (!code.empty()) body["mfaCode"] = code;
    }
    auto response =
        client.post(HttpRequest{login_url, {{"Content-Type", "application/json"}}, compact_json(body)});
    if (!response) {
        return std::unexpected(
            describe_network_error(SignInCallSite::SelfHostedLogin, response.error(), login_url));
    }
    auth_log(AuthLogLevel::Debug, "Spring Boot login response status: " + status_display(response->status));

    if (is_success(response->status)) {
        if (response->body_error) {
            return std::unexpected("Failed to parse Spring Boot response: " + *response->body_error);
        }
        auto parsed = parse_spring_boot_login_response(response->body);
        if (!parsed)
            return std::unexpected(std::string("Failed to parse Spring Boot response: ") + kUndecodableBody);
        // The name has to be logged before the return below moves it out of parsed.
        auth_log(AuthLogLevel::Info, "Spring Boot login successful for user: " + parsed->user.username);
        return LoginResult{std::move(parsed->session.access_token), std::move(parsed->user.username),
                           std::move(parsed->user.email), std::nullopt};
    }

    std::string text = error_body_text(*response);
    auth_log(AuthLogLevel::Error,
             "Spring Boot login failed with status " + status_display(response->status) + ": " + text);
    // This comes before the status checks because a second-factor answer may use any failure
    // status: a 403 with "invalid_mfa_code" must give that word, not "Access denied".
    if (auto mfa = mfa_error_of(text)) return std::unexpected(*mfa);
    if (response->status == 403) return std::unexpected(std::string("Access denied"));
    if (response->status == 401) return std::unexpected(std::string("Invalid username or password"));
    return std::unexpected("Login failed: " + status_display(response->status));
}

}  // namespace

nlohmann::ordered_json to_json(const LoginResult& result) {
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // members in the output.
    nlohmann::ordered_json json;
    json["token"] = result.token;
    json["username"] = result.username;
    json["email"] = optional_json(result.email);
    json["refresh_token"] = optional_json(result.refresh_token);
    return json;
}

std::expected<LoginResult, std::string> login_impl(const LoginArgs& args, const LoginOptions& options) {
    std::string base = strip_trailing_slashes(args.server_url);
    // The comparison is byte for byte after stripping slashes, so a different letter case or an
    // added path selects the self-hosted route.
    bool hosted = base == strip_trailing_slashes(args.saas_server_url);
    // The hosted service always has a real certificate; self-hosted servers often
    // run with self-signed ones, which this sign-in is meant to reach.
    auto client = HttpClient::create(HttpClientSettings{options.timeout, hosted, kSignInUserAgent});
    if (!client) {
        std::string text = "Failed to create HTTP client: " + client.error();
        auth_log(AuthLogLevel::Error, text);
        return std::unexpected(text);
    }
    return hosted ? sign_in_hosted(*client, base, args) : sign_in_self_hosted(*client, base, args);
}

}  // namespace vq::app::commands::auth
