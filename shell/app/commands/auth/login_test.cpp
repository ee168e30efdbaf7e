/*
 * Runs login_impl through its HTTP client against fake servers on the local machine, and checks
 * both what is sent and what comes back. A fake is given a canned reply, login_impl is called with
 * two addresses, and the recorded request and the result are compared with exact texts. Passing
 * the same address twice selects the hosted route and different ones the self-hosted route, which
 * is how each test picks its path. The later tests cover certificates, refused connections,
 * timeouts, old TLS versions and values that cannot be sent.
 */
#include "app/commands/auth/login.h"

#include <gtest/gtest.h>

#include "fake_account_service.h"
#include "fake_self_hosted_server.h"

namespace vq::app::commands::auth {
namespace {

using testing::fakes::CannedReply;
using testing::fakes::FakeAccountService;
using testing::fakes::FakeSelfHostedServer;
using testing::fakes::SelfHostedOptions;

// Written out as a literal, so a change to the sign-in user agent shows up as a failing test.
const std::string kUserAgent = "VastenQuire-Desktop/1.0 vq-framework";
// Has no refresh token, as the self-hosted route returns none.
const std::string kSpringBody =
    R"({"session":{"access_token":"tok"},"user":{"username":"alice","email":"a@x"}})";

// The second address is only compared with the first and never contacted, so a test of the
// self-hosted route can pass any other address for it.
LoginArgs args_for(const std::string& server, const std::string& saas) {
    return LoginArgs{server, "alice", "secret", std::nullopt, "anon-key", saas};
}

// Each row appends suffixes to one base address and names the path that must be requested. "//"
// against "////" strips to the same address and takes the grant; "///" against "/x" does not and
// takes the self-hosted login.
TEST(PasswordLogin, ChoosesTheHostedServiceOnlyForTheSameAddress) {
    struct Case {
        std::string server_suffix;
        std::string saas_suffix;
        std::string path;
    };
    FakeAccountService service;
    service.set_password_reply({200, R"({"access_token":"a","user":{}})"});
    std::string base = service.url();
    // Differs from base in the letter case of the scheme alone.
    std::string upper = "HTTP://127.0.0.1:" + std::to_string(service.port());
    for (const Case& c : std::vector<Case>{
             {"", "", "/auth/v1/token"},
             {"///", "", "/auth/v1/token"},
             {"", "/", "/auth/v1/token"},
             {"//", "////", "/auth/v1/token"},
             {"/x", "", "/x/api/v1/auth/login"},
             {"///", "/x", "/api/v1/auth/login"},
         }) {
        // One fake serves all rows and its requests pile up, so the count taken before the call
        // shows that exactly one was added.
        std::size_t before = service.requests().size();
        auto result = login_impl(args_for(base + c.server_suffix, base + c.saas_suffix));
        auto requests = service.requests();
        ASSERT_EQ(requests.size(), before + 1) << c.server_suffix << " vs " << c.saas_suffix;
        EXPECT_EQ(requests.back().path, c.path) << c.server_suffix << " vs " << c.saas_suffix;
        // The canned reply belongs to the grant, so a login that takes the other path is expected
        // to fail.
        EXPECT_EQ(result.has_value(), c.path == "/auth/v1/token");
    }

    // Letter case or a trailing space make another address: the self-hosted login, never the grant.
    for (const std::string& server : {upper, base + " "}) {
        std::size_t before = service.requests().size();
        auto result = login_impl(args_for(server, base));
        ASSERT_FALSE(result.has_value());
        // Looks at the new requests only, and accepts none at all: what matters is that the grant
        // was never asked for.
        for (std::size_t i = before; i < service.requests().size(); ++i) {
            EXPECT_EQ(service.requests()[i].path, "/api/v1/auth/login") << server;
        }
    }
}

// Compares the whole request with literals, since the path, query, headers and body are what the
// service sees.
TEST(PasswordLogin, SendsTheHostedPasswordGrantExactly) {
    FakeAccountService service;
    service.set_password_reply({200, R"({"access_token":"at","refresh_token":"rt","user":{"email":"a@x"}})"});
    // The slash on one side must neither change the route nor end up doubled in the path.
    LoginArgs args = args_for(service.url() + "/", service.url());
    args.username = "alice@x";
    args.password = "p \"w\"";
    // Set so that the exact body below proves that a code is not sent on the hosted route.
    args.mfa_code = "123456";
    auto result = login_impl(args);
    ASSERT_TRUE(result.has_value()) << result.error();

    auto request = service.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.params.at("grant_type"), "password");
    // Guards against the client adding a Content-Type of its own beside the one in the request.
    EXPECT_EQ(request.header_count("Content-Type"), 1u);
    EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(request.header("apikey"), "anon-key");
    EXPECT_EQ(request.header("Authorization"), "Bearer anon-key");
    EXPECT_EQ(request.header("X-Client-Info"), "supabase-js-web/2.58.0");
    EXPECT_EQ(request.header("X-Supabase-Api-Version"), "2024-01-01");
    EXPECT_EQ(request.header("User-Agent"), kUserAgent);
    // Members come in name order, and the quotes inside the password are escaped.
    EXPECT_EQ(request.body, R"({"email":"alice@x","password":"p \"w\""})");

    // The username is the email from the answer, "a@x", and not the typed "alice@x", because the
    // answer has no full name.
    EXPECT_EQ(to_json(*result).dump(),
              R"({"token":"at","username":"a@x","email":"a@x","refresh_token":"rt"})");
}

// Walks down the fallback order. An empty full name is still a name and gives "", a null one falls
// to the email, and with neither the typed "alice" is kept.
TEST(PasswordLogin, NamesTheHostedUserByFullNameThenEmailThenTheGivenName) {
    struct Case {
        std::string user;
        std::string username;
        std::optional<std::string> email;
    };
    FakeAccountService service;
    for (const Case& c : std::vector<Case>{
             {R"({"email":"a@x","user_metadata":{"full_name":"Alice A"}})", "Alice A", "a@x"},
             {R"({"email":"a@x","user_metadata":{"full_name":""}})", "", "a@x"},
             {R"({"email":"a@x","user_metadata":{"full_name":null}})", "a@x", "a@x"},
             {R"({"user_metadata":null})", "alice", std::nullopt},
             {R"({})", "alice", std::nullopt},
         }) {
        // The user object of the row is spliced into an otherwise fixed answer.
        service.set_password_reply({200, R"({"access_token":"at","user":)" + c.user + "}"});
        auto result = login_impl(args_for(service.url(), service.url()));
        ASSERT_TRUE(result.has_value()) << c.user << ": " << result.error();
        EXPECT_EQ(result->username, c.username) << c.user;
        EXPECT_EQ(result->email, c.email) << c.user;
        EXPECT_EQ(result->refresh_token, std::nullopt);
    }
}

// The code is optional on this route, and absent, empty and blank codes must all give the same
// body without mfaCode.
TEST(PasswordLogin, SendsTheSelfHostedLoginWithATrimmedCodeOrNone) {
    struct Case {
        std::optional<std::string> mfa_code;
        std::string body;
    };
    FakeSelfHostedServer server;
    server.set_login_reply({200, kSpringBody});
    // The blanks include two that are not ASCII: the bytes E2 80 83 are an em space and C2 A0 a
    // no-break space. Trimming by ASCII rules alone would send them as part of the code, while the
    // space inside "123 456" has to survive.
    for (const Case& c : std::vector<Case>{
             {std::nullopt, R"({"password":"secret","username":"alice"})"},
             {"", R"({"password":"secret","username":"alice"})"},
             {" \t\xE2\x80\x83", R"({"password":"secret","username":"alice"})"},
             {" 123 456\n\xC2\xA0", R"({"mfaCode":"123 456","password":"secret","username":"alice"})"},
         }) {
        LoginArgs args = args_for(server.url() + "//", "https://saas.invalid");
        args.mfa_code = c.mfa_code;
        auto result = login_impl(args);
        ASSERT_TRUE(result.has_value()) << result.error();
        auto request = server.requests().back();
        EXPECT_EQ(request.path, "/api/v1/auth/login");
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(request.header_count("Content-Type"), 1u);
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("User-Agent"), kUserAgent);
        // args_for fills in a key for the hosted service, and these two checks show that it is not
        // passed on to a self-hosted server.
        EXPECT_EQ(request.header_count("apikey"), 0u);
        EXPECT_EQ(request.header_count("Authorization"), 0u);
    }
    auto result = login_impl(args_for(server.url(), "https://saas.invalid"));
    ASSERT_TRUE(result.has_value());
    // A missing refresh token must appear as null and not be dropped from the output.
    EXPECT_EQ(to_json(*result).dump(),
              R"({"token":"tok","username":"alice","email":"a@x","refresh_token":null})");
}

// Gives the same reply to both routes and lists the text each must produce, so that their
// differences stand side by side. A 400 means wrong credentials on the hosted route only, and the
// second-factor words count on the self-hosted route only.
TEST(PasswordLogin, TurnsFailureAnswersIntoTheirTexts) {
    struct Case {
        CannedReply reply;
        std::string hosted;
        std::string self_hosted;
    };
    const std::string invalid = "Invalid username or password";
    FakeAccountService service;
    FakeSelfHostedServer server;
    // The second-factor word wins over the status, even 403 or 500, but only as an exact string:
    // upper case, a leading blank or a nested object falls back to the text for the status. A 200
    // with a body that is no valid record is a failure too, and its text leaves out the parser's
    // own message. Status 599 has no registered phrase and shows the placeholder.
    for (const Case& c : std::vector<Case>{
             {{400, R"({"error":"invalid_grant"})"}, invalid, "Login failed: 400 Bad Request"},
             {{401, "nope", "text/plain"}, invalid, invalid},
             {{403, ""}, "Access denied", "Access denied"},
             {{404, ""}, "Login failed: 404 Not Found", "Login failed: 404 Not Found"},
             {{500, "boom", "text/plain"},
              "Login failed: 500 Internal Server Error",
              "Login failed: 500 Internal Server Error"},
             {{599, ""},
              "Login failed: 599 <unknown status code>",
              "Login failed: 599 <unknown status code>"},
             {{401, R"({"error":"mfa_required"})"}, invalid, "mfa_required"},
             {{500, R"({"error":"invalid_mfa_code","detail":1})"},
              "Login failed: 500 Internal Server Error",
              "invalid_mfa_code"},
             {{401, R"({"error":"MFA_REQUIRED"})"}, invalid, invalid},
             {{401, R"({"error":{"code":"mfa_required"}})"}, invalid, invalid},
             {{401, R"({"error":" mfa_required"})"}, invalid, invalid},
             {{403, R"({"error":"invalid_mfa_code"})"}, "Access denied", "invalid_mfa_code"},
             {{200, R"({"access_token":5})"},
              "Failed to parse Supabase response: error decoding response body",
              "Failed to parse Spring Boot response: error decoding response body"},
             {{200, "<html>ok</html>", "text/html"},
              "Failed to parse Supabase response: error decoding response body",
              "Failed to parse Spring Boot response: error decoding response body"},
         }) {
        service.set_password_reply(c.reply);
        server.set_login_reply(c.reply);
        auto hosted = login_impl(args_for(service.url(), service.url()));
        // The two fakes have different addresses, which sends this call down the self-hosted
        // route.
        auto self_hosted = login_impl(args_for(server.url(), service.url()));
        ASSERT_FALSE(hosted.has_value()) << c.reply.status << " " << c.reply.body;
        ASSERT_FALSE(self_hosted.has_value()) << c.reply.status << " " << c.reply.body;
        EXPECT_EQ(hosted.error(), c.hosted) << c.reply.status << " " << c.reply.body;
        EXPECT_EQ(self_hosted.error(), c.self_hosted) << c.reply.status << " " << c.reply.body;
    }
}

TEST(PasswordLogin, ReachesASelfHostedServerWithASelfSignedCertificate) {
    // Serves HTTPS with a certificate that no authority has signed.
    FakeSelfHostedServer server(SelfHostedOptions{.https = true});
    server.set_login_reply({200, kSpringBody});
    auto result = login_impl(args_for(server.url(), "https://saas.invalid"));
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(result->token, "tok");
}

// The same kind of server as in the test before, but passed as both addresses, so the hosted route
// applies and the certificate must be refused.
TEST(PasswordLogin, VerifiesTheHostedServicesCertificate) {
    FakeSelfHostedServer impostor(SelfHostedOptions{.https = true});
    auto result = login_impl(args_for(impostor.url(), impostor.url()));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Network error connecting to Supabase: error sending request for url (" +
                                  impostor.url() + "/auth/v1/token?grant_type=password)");
    // The handshake has to fail before any request is sent, so the password never reaches this
    // server.
    EXPECT_TRUE(impostor.requests().empty());
}

// The self-hosted route explains the failure and gives the login URL, while the hosted route has
// one general text for the same refused connection.
TEST(PasswordLogin, NamesTransportFailuresForTheUser) {
    std::string closed = "http://127.0.0.1:" + std::to_string(testing::fakes::closed_port());
    // The extra slash must be gone from the URL quoted in the message.
    auto refused = login_impl(args_for(closed + "/", "https://saas.invalid"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(),
              "Connection refused: Server is not reachable at " + closed +
                  "/api/v1/auth/login. Check if the server is running and the URL is correct.");

    auto refused_hosted = login_impl(args_for(closed, closed));
    ASSERT_FALSE(refused_hosted.has_value());
    EXPECT_EQ(refused_hosted.error(),
              "Network error connecting to Supabase: error sending request for url (" + closed +
                  "/auth/v1/token?grant_type=password)");

    testing::fakes::SilentServer silent;
    // The limit of 300 ms replaces the default of 30000 ms, which would hold up the test run.
    auto timed_out = login_impl(args_for(silent.url(), "https://saas.invalid"),
                                LoginOptions{std::chrono::milliseconds(300)});
    ASSERT_FALSE(timed_out.has_value());
    EXPECT_EQ(timed_out.error(), "Connection timeout: Server at " + silent.url() +
                                     "/api/v1/auth/login is not responding. Check your network connection.");
}

// Once the status has arrived, a stalled body is no longer a transport failure. With a 200 the
// body is needed, so the read error is reported; with a 500 the status alone is enough for the
// text.
TEST(PasswordLogin, AnAnswerThatStallsAfterItsStatusFailsOnItsBody) {
    LoginOptions quick{std::chrono::milliseconds(300)};
    testing::fakes::StallingServer success(200);
    auto unread = login_impl(args_for(success.url(), "https://saas.invalid"), quick);
    ASSERT_FALSE(unread.has_value());
    // Only the start is fixed here, as the text of the read error may continue.
    EXPECT_TRUE(
        unread.error().starts_with("Failed to parse Spring Boot response: error reading response body"))
        << unread.error();

    testing::fakes::StallingServer failure(500);
    auto status_only = login_impl(args_for(failure.url(), "https://saas.invalid"), quick);
    ASSERT_FALSE(status_only.has_value());
    EXPECT_EQ(status_only.error(), "Login failed: 500 Internal Server Error");
}

// Old TLS versions fail on both routes, each with its own text. Accepting a self-signed
// certificate does not extend to accepting an outdated protocol.
TEST(PasswordLogin, ReportsAServerStuckOnOldTlsVersions) {
    FakeSelfHostedServer old(SelfHostedOptions{.https = true, .tls_up_to_1_1 = true});
    auto self_hosted = login_impl(args_for(old.url(), "https://saas.invalid"));
    ASSERT_FALSE(self_hosted.has_value());
    EXPECT_TRUE(
        self_hosted.error().starts_with("TLS version not supported: The server appears to be using TLS 1.0"))
        << self_hosted.error();
    auto hosted = login_impl(args_for(old.url(), old.url()));
    ASSERT_FALSE(hosted.has_value());
    EXPECT_TRUE(hosted.error().starts_with("TLS version not supported: The Supabase server"))
        << hosted.error();
}

// Each of these calls must fail while the request is being built, with an error text that says so.
TEST(PasswordLogin, RefusesUnsendableValuesBeforeSendingAnything) {
    FakeAccountService service;
    LoginArgs args = args_for(service.url(), service.url());
    // The key goes into two header values, and a line break there would start a new header, so the
    // request must be refused as a whole.
    args.supabase_key = "key\r\nX-Injected: 1";
    auto bad_key = login_impl(args);
    ASSERT_FALSE(bad_key.has_value());
    EXPECT_EQ(bad_key.error(), "Network error connecting to Supabase: builder error");

    // With an empty address the URL is only the path, without scheme or host, and the message has
    // no URL to quote.
    auto empty_server = login_impl(args_for("", "https://saas.invalid"));
    ASSERT_FALSE(empty_server.has_value());
    EXPECT_EQ(empty_server.error(), "Network error: builder error");

    // This address parses as a URL but has a scheme that is not HTTP, so here the message does
    // quote it, login path included.
    auto other_scheme = login_impl(args_for("file:///etc", "https://saas.invalid"));
    ASSERT_FALSE(other_scheme.has_value());
    EXPECT_EQ(other_scheme.error(), "Network error: builder error for url (file:///etc/api/v1/auth/login)");
    // Concerns the call with the bad key, the only one of the three aimed at this service.
    EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace vq::app::commands::auth
