/*
 * Runs the whole sign-in against local fake servers, then the token exchange by itself.
 * ThreadBrowser stands in for the user's browser: the sign-in calls its opener with the
 * authorization URL, and a separate thread fetches that page while the sign-in blocks waiting for
 * the callback. The tests compare the returned tokens or failure text, the pages the browser
 * received and the requests the fake service recorded. Results written by the browser thread may
 * be read only after finish() has joined it.
 */
#include "app/commands/auth/oauth.h"

#include <gtest/gtest.h>

#include <thread>

#include "fake_account_service.h"
#include "fake_self_hosted_server.h"
#include "loopback_client.h"

namespace vq::app::commands::auth {
namespace {

using testing::fakes::browse;
using testing::fakes::CannedReply;
using testing::fakes::FakeAccountService;
using testing::fakes::FetchedPage;

const std::string kSuccessPage = "<h1>Signed in</h1>";
// The sign-in replaces {error} with the failure text, as the tests of failing callbacks check.
const std::string kErrorPage = "<h1>Failed: {error}</h1>";

// The port in the redirect_to value of an authorization URL.
int callback_port_of(const std::string& authorize_url) {
    const std::string marker = "redirect_to=http%3A%2F%2F127.0.0.1%3A";
    std::size_t at = authorize_url.find(marker);
    return at == std::string::npos ? 0 : std::stoi(authorize_url.substr(at + marker.size()));
}

// Opens authorization URLs in a browser made of plain requests, on a thread per URL.
class ThreadBrowser {
  public:
    // Destroying a thread that is still joinable terminates the program, so this joins whatever
    // finish() has not. Tests declare the fake service before the browser, so the service outlives
    // these threads.
    ~ThreadBrowser() {
        for (std::thread& thread : threads_) thread.join();
    }
    // first_target, when set, is requested on the callback port before the page is opened.
    UrlOpener opener(std::optional<std::string> first_target = std::nullopt) {
        // The returned opener holds a pointer to this object, which must therefore outlive the
        // sign-in. The URL and target are copied because the thread may run after the opener has
        // returned.
        return [this, first_target](const std::string& url) -> std::expected<void, std::string> {
            opened_ = url;
            // Fetching inside the opener would hold up the sign-in that has to go on to wait for
            // the callback, so the work moves to a thread and the opener reports success at once.
            threads_.emplace_back([this, url, first_target] {
                // The extra request completes before browse starts, which guarantees that it
                // reaches the listener first.
                if (first_target) {
                    stray_ = testing::fakes::http_get(
                        "http://127.0.0.1:" + std::to_string(callback_port_of(url)) + *first_target);
                }
                pages_ = browse(url);
            });
            return {};
        };
    }
    // Valid once the sign-in has returned and this browser has been joined.
    void finish() {
        for (std::thread& thread : threads_) thread.join();
        // Clearing leaves nothing for the destructor to join a second time.
        threads_.clear();
    }
    // Written on the thread that calls the opener, unlike the two results below, which the browser
    // thread writes.
    std::string opened_;
    FetchedPage stray_;
    std::vector<FetchedPage> pages_;

  private:
    std::vector<std::thread> threads_;
};

OAuthOptions opening_with(UrlOpener opener) {
    OAuthOptions options;
    options.open_url = std::move(opener);
    return options;
}

OAuthLoginArgs args_for(const std::string& server) {
    return OAuthLoginArgs{"google", server, "anon-key", kSuccessPage, kErrorPage};
}

TEST(OAuthLogin, SignsInThroughTheBrowserAndExchangesTheCodeWithItsVerifier) {
    FakeAccountService service;
    ThreadBrowser browser;
    // The trailing slashes must be trimmed; the exact URL prefix checked below would not match
    // otherwise.
    auto tokens = oauth_login_impl(args_for(service.url() + "///"), opening_with(browser.opener()));
    browser.finish();
    ASSERT_TRUE(tokens.has_value()) << tokens.error();
    EXPECT_EQ(to_json(*tokens).dump(),
              R"({"access_token":"fake-access","refresh_token":"fake-refresh","expires_in":3600})");
    ASSERT_FALSE(browser.pages_.empty());
    // The last page fetched is the one the callback listener served, after the authorization page
    // has sent the browser there.
    EXPECT_EQ(browser.pages_.back().body, kSuccessPage);

    int port = callback_port_of(browser.opened_);
    std::string challenge_start = service.url() +
                                  "/auth/v1/authorize?provider=google&redirect_to=http%3A%2F%2F127.0.0.1%3A" +
                                  std::to_string(port) + "%2Fcallback&code_challenge=";
    EXPECT_TRUE(browser.opened_.starts_with(challenge_start)) << browser.opened_;
    EXPECT_TRUE(browser.opened_.ends_with("&code_challenge_method=S256&prompt=select_account"))
        << browser.opened_;

    auto requests = service.requests();
    // Exactly two requests are expected, in order: the authorization page, then the token
    // exchange.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].params.at("redirect_to"), "http://127.0.0.1:" + std::to_string(port) + "/callback");
    // A SHA-256 digest of 32 bytes is 43 base64url characters without padding.
    EXPECT_EQ(requests[0].params.at("code_challenge").size(), 43u);
    const auto& exchange = requests[1];
    EXPECT_EQ(exchange.path, "/auth/v1/token");
    EXPECT_EQ(exchange.params.at("grant_type"), "pkce");
    EXPECT_EQ(exchange.header_count("Content-Type"), 1u);
    EXPECT_EQ(exchange.header("Content-Type"), "application/json");
    EXPECT_EQ(exchange.header("apikey"), "anon-key");
    EXPECT_EQ(exchange.header("Authorization"), "Bearer anon-key");
    EXPECT_EQ(exchange.header("User-Agent"), "VastenQuire-Desktop/1.0 vq-framework");
    auto body = nlohmann::ordered_json::parse(exchange.body);
    // ordered_json keeps the order of the received text, so this checks that auth_code was written
    // first.
    EXPECT_EQ(body.begin().key(), "auth_code");
    EXPECT_EQ(body["code_verifier"].get<std::string>().size(), 128u);
    // None of the values sent contains a space, so finding one would mean the JSON was not in
    // compact form.
    EXPECT_EQ(exchange.body.find(' '), std::string::npos);
}

TEST(OAuthLogin, EncodesTheProviderSoItCannotAddParameters) {
    FakeAccountService service;
    ThreadBrowser browser;
    OAuthLoginArgs args = args_for(service.url());
    // Left unencoded, the & would end the provider at "google" and add a second prompt parameter.
    // The space and the two-byte character check that other bytes survive the round trip too.
    args.provider = "google&prompt=none x\xC3\xA9";
    auto tokens = oauth_login_impl(args, opening_with(browser.opener()));
    browser.finish();
    ASSERT_TRUE(tokens.has_value()) << tokens.error();
    auto authorize = service.requests().at(0);
    EXPECT_EQ(authorize.params.at("provider"), args.provider);
    EXPECT_EQ(authorize.params.at("prompt"), "select_account");
}

TEST(OAuthLogin, EndsWithTheCallbacksErrorAndShowsItOnThePage) {
    FakeAccountService service;
    // The markup in the description shows the two treatments: the returned failure keeps it as
    // received, while the page gets it with < and > escaped.
    service.set_authorize_error("access_denied", "User <b>cancelled</b>");
    ThreadBrowser browser;
    auto tokens = oauth_login_impl(args_for(service.url()), opening_with(browser.opener()));
    browser.finish();
    ASSERT_FALSE(tokens.has_value());
    EXPECT_EQ(tokens.error(), "OAuth authentication failed: access_denied - User <b>cancelled</b>");
    EXPECT_EQ(
        browser.pages_.back().body,
        "<h1>Failed: OAuth authentication failed: access_denied - User &lt;b&gt;cancelled&lt;/b&gt;</h1>");
    EXPECT_EQ(service.requests().size(), 1u) << "no token exchange after an error";
}

TEST(OAuthLogin, AStrayFirstRequestEndsTheSignIn) {
    FakeAccountService service;
    ThreadBrowser browser;
    // The first request settles the outcome even when it is not the real callback. With neither a
    // code nor an error in /favicon.ico, the sign-in fails and stops listening.
    auto tokens = oauth_login_impl(args_for(service.url()), opening_with(browser.opener("/favicon.ico")));
    browser.finish();
    ASSERT_FALSE(tokens.has_value());
    EXPECT_EQ(tokens.error(), "No authorization code or error found in OAuth callback");
    EXPECT_EQ(browser.stray_.body, "<h1>Failed: No authorization code or error found in OAuth callback</h1>");
    EXPECT_NE(browser.pages_.back().error, "") << "the real callback finds the port closed";
}

TEST(OAuthLogin, ABrowserThatCannotBeOpenedClosesThePort) {
    std::string opened;
    // The URL is kept before failing, because it is the one place where the test can learn which
    // port had been bound.
    OAuthOptions options = opening_with([&](const std::string& url) -> std::expected<void, std::string> {
        opened = url;
        return std::unexpected(std::string("no handler for http"));
    });
    auto tokens = oauth_login_impl(args_for("https://auth.invalid"), options);
    ASSERT_FALSE(tokens.has_value());
    EXPECT_EQ(tokens.error(), "Failed to open browser: no handler for http");
    EXPECT_FALSE(testing::fakes::port_accepts_connections(callback_port_of(opened)));
}

TEST(OAuthLogin, GivesUpWhenTheBrowserNeverComesBack) {
    // This opener claims success but opens nothing, so only the wait limits can end the sign-in.
    // They are cut to milliseconds here, as the usual wait is about two minutes.
    OAuthOptions options =
        opening_with([](const std::string&) -> std::expected<void, std::string> { return {}; });
    options.callback_limits = CallbackWaitLimits{2, std::chrono::milliseconds(20)};
    auto tokens = oauth_login_impl(args_for("https://auth.invalid"), options);
    ASSERT_FALSE(tokens.has_value());
    EXPECT_EQ(tokens.error(), "OAuth callback timeout - no response received");
}

// Each case runs a complete sign-in with a different token reply. expires_in is kept only when it
// is a JSON integer that fits in 64 signed bits: 9223372036854775807 passes, one more becomes
// null, and so do 3600.0, 1e3 and "3600". A refresh_token of the wrong type also becomes null, but
// a wrong access_token fails the exchange. For an error status the body becomes the failure text,
// converted from its declared charset.
TEST(TokenExchange, ReadsTheAnswerByItsRules) {
    struct Case {
        CannedReply reply;
        std::string answer;  // the tokens as JSON, or the failure text
    };
    FakeAccountService service;
    for (const Case& c : std::vector<Case>{
             {{200, R"({"access_token":"a","expires_in":3600})"},
              R"({"access_token":"a","refresh_token":null,"expires_in":3600})"},
             {{201, R"({"access_token":"a","refresh_token":null,"expires_in":-1})"},
              R"({"access_token":"a","refresh_token":null,"expires_in":-1})"},
             {{200, R"({"access_token":"a","refresh_token":5,"expires_in":3600.0})"},
              R"({"access_token":"a","refresh_token":null,"expires_in":null})"},
             {{200, R"({"access_token":"a","expires_in":"3600"})"},
              R"({"access_token":"a","refresh_token":null,"expires_in":null})"},
             {{200, R"({"access_token":"a","expires_in":9223372036854775808})"},
              R"({"access_token":"a","refresh_token":null,"expires_in":null})"},
             {{200, R"({"access_token":"a","expires_in":9223372036854775807})"},
              R"({"access_token":"a","refresh_token":null,"expires_in":9223372036854775807})"},
             {{200, R"({"access_token":"a","expires_in":1e3})"},
              R"({"access_token":"a","refresh_token":null,"expires_in":null})"},
             {{200, R"({"access_token":5})"}, "No access_token in token response"},
             {{200, R"([{"access_token":"a"}])"}, "No access_token in token response"},
             {{204, ""}, "Failed to parse token response: error decoding response body"},
             {{200, "not json"}, "Failed to parse token response: error decoding response body"},
             {{400, R"({"error":"invalid_grant"})"}, R"(Token exchange failed: {"error":"invalid_grant"})"},
             {{500, "caf\xE9", "text/plain; charset=iso-8859-1"}, "Token exchange failed: caf\xC3\xA9"},
         }) {
        service.set_token_reply(c.reply);
        // A new browser for each case keeps pages and threads from carrying over, while the
        // service is shared and only its reply changes.
        ThreadBrowser browser;
        auto tokens = oauth_login_impl(args_for(service.url()), opening_with(browser.opener()));
        browser.finish();
        // Success and failure are folded into one string, so a single comparison covers both kinds
        // of case.
        EXPECT_EQ(tokens ? to_json(*tokens).dump() : tokens.error(), c.answer) << c.reply.body;
    }
}

TEST(TokenExchange, AnAnswerThatStallsAfterItsStatusFailsOnItsBody) {
    // Replaces the default of 30 seconds, which each of the two stalled replies would otherwise
    // take to fail.
    std::chrono::milliseconds quick(300);
    testing::fakes::StallingServer success(200);
    auto unread = exchange_code_for_token(success.url(), "code", "verifier", "key", quick);
    ASSERT_FALSE(unread.has_value());
    // Only the start is compared, as the rest describes the particular read failure.
    EXPECT_TRUE(unread.error().starts_with("Failed to parse token response: error reading response body"))
        << unread.error();

    // With an error status the unreadable body is not reported as such; a fixed text takes its
    // place.
    testing::fakes::StallingServer failure(400);
    auto status_only = exchange_code_for_token(failure.url(), "code", "verifier", "key", quick);
    ASSERT_FALSE(status_only.has_value());
    EXPECT_EQ(status_only.error(), "Token exchange failed: Unknown error");
}

TEST(TokenExchange, FailsWithoutSendingWhatCannotBeSent) {
    // A line break cannot stand in a header value. The "builder error" text shows that the request
    // failed while being put together, not while being sent.
    auto bad_key = exchange_code_for_token("http://127.0.0.1:9", "code", "verifier", "key\nX-Evil: 1");
    ASSERT_FALSE(bad_key.has_value());
    EXPECT_EQ(bad_key.error(), "Failed to exchange code for token: builder error");

    // This server speaks HTTPS but its certificate does not pass verification, so the failure is a
    // sending error that names the full token URL, query included.
    testing::fakes::FakeSelfHostedServer impostor(testing::fakes::SelfHostedOptions{.https = true});
    auto unverified = exchange_code_for_token(impostor.url(), "code", "verifier", "key");
    ASSERT_FALSE(unverified.has_value());
    EXPECT_EQ(unverified.error(), "Failed to exchange code for token: error sending request for url (" +
                                      impostor.url() + "/auth/v1/token?grant_type=pkce)");
}

}  // namespace
}  // namespace vq::app::commands::auth
