/*
 * Exercises the callback listener over real loopback sockets, with the server on its own thread
 * and the test acting as the browser. Each listener test starts a RunningListener, sends its
 * requests if it has some, and calls finish() to join the thread before judging the outcome or the
 * closed port. The page filling is also tested alone, without a server.
 */
#include "app/commands/auth/callback_listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "loopback_client.h"

namespace vq::app::commands::auth {
namespace {

using testing::fakes::http_get;
using testing::fakes::port_accepts_connections;

// The literal {error} shows that the success page is sent as it stands, without replacement.
const std::string kSuccessPage = "<p>Signed in. {error} stays</p>";
const std::string kErrorPage = "<p>{error}</p><i>{error}</i>";

// A listener on its own thread, as the sign-in runs it.
class RunningListener {
  public:
    explicit RunningListener(CallbackWaitLimits limits = {}) {
        // Port 0 lets the system choose a free port, so the real number has to be read before the
        // server is moved into the thread.
        auto bound = LoopbackHttpServer::bind("127.0.0.1:0");
        EXPECT_TRUE(bound.has_value());
        port_ = bound->port();
        // The lambda is mutable because the captured server must be moved on into the call. The
        // slot is captured as a second shared_ptr to the same object.
        thread_ = std::thread([server = std::move(*bound), slot = slot_, limits]() mutable {
            run_oauth_callback_server(std::move(server), kSuccessPage, kErrorPage, slot, limits);
        });
    }
    // Destroying a joinable std::thread ends the process, so a test that returns early through an
    // ASSERT still needs this join.
    ~RunningListener() { finish(); }

    std::string url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }
    int port() const { return port_; }
    // May be called repeatedly: after the first join the thread is no longer joinable, and later
    // calls just read the slot. Without a request it blocks until the attempts are used up.
    OAuthCallbackOutcome finish() {
        if (thread_.joinable()) thread_.join();
        std::lock_guard lock(slot_->mutex);
        return slot_->outcome;
    }

  private:
    std::shared_ptr<OAuthResultSlot> slot_ = std::make_shared<OAuthResultSlot>();
    int port_ = 0;
    std::thread thread_;
};

TEST(CallbackListener, AnswersACodeWithTheSuccessPageAndClosesThePort) {
    ::testing::internal::CaptureStderr();
    // Starts after the capture, or the "Waiting" line could be missed; the log is read back only
    // after finish(), when the thread has written its last line.
    RunningListener listener;
    auto page = http_get(listener.url("/callback?code=abc"));
    auto outcome = listener.finish();
    std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
    EXPECT_EQ(page.body, kSuccessPage);
    ASSERT_TRUE(std::holds_alternative<AuthorizationCode>(outcome));
    EXPECT_EQ(std::get<AuthorizationCode>(outcome).code, "abc");
    EXPECT_FALSE(port_accepts_connections(listener.port()));

    std::size_t waiting = log.find("Waiting for OAuth callback...");
    std::size_t found = log.find("Found authorization code in callback");
    std::size_t extracted = log.find("Successfully extracted authorization code");
    // A missing text gives npos, the largest value, so either comparison fails if its left side is
    // missing. Only a missing last text would slip through, hence the separate check for npos.
    EXPECT_LT(waiting, found);
    EXPECT_LT(found, extracted);
    EXPECT_NE(extracted, std::string::npos);
    EXPECT_EQ(log.find("code=abc"), std::string::npos) << "Debug lines stay below the Info threshold";
}

TEST(CallbackListener, ShowsTheErrorEscapedInEveryPlaceholder) {
    RunningListener listener;
    // The query decodes to "<b>User cancelled": %3C and %3E become angle brackets and the plus a
    // space. The page must show it escaped, while the slot keeps the plain message for the
    // sign-in.
    auto page =
        http_get(listener.url("/callback?error=access_denied&error_description=%3Cb%3EUser+cancelled"));
    auto outcome = listener.finish();

    const std::string message = "OAuth authentication failed: access_denied - <b>User cancelled";
    const std::string shown = "OAuth authentication failed: access_denied - &lt;b&gt;User cancelled";
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<p>" + shown + "</p><i>" + shown + "</i>");
    ASSERT_TRUE(std::holds_alternative<CallbackError>(outcome));
    EXPECT_EQ(std::get<CallbackError>(outcome).message, message);
}

TEST(CallbackListener, TakesTheFirstRequestOfAnyKindAndNoMore) {
    RunningListener listener;
    // A request with neither code nor error still counts as the first one, so it uses up the
    // listener and ends as an error.
    auto stray = http_get(listener.url("/favicon.ico"));
    auto outcome = listener.finish();
    // Sent after finish(), when the thread has ended and its server is gone.
    auto late = http_get(listener.url("/callback?code=abc"));

    EXPECT_EQ(stray.body,
              "<p>No authorization code or error found in OAuth callback</p>"
              "<i>No authorization code or error found in OAuth callback</i>");
    ASSERT_TRUE(std::holds_alternative<CallbackError>(outcome));
    EXPECT_EQ(late.status, 0) << "the real callback finds no listener";
}

TEST(CallbackListener, AnIdleConnectionDoesNotHoldUpTheCallback) {
    RunningListener listener;
    // This connection is opened before the real callback and sends nothing. A listener that read
    // from it until data came would never reach the second connection.
    int idle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(listener.port()));
    ASSERT_EQ(::connect(idle, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    auto page = http_get(listener.url("/callback?code=xyz"));
    auto outcome = listener.finish();
    ::close(idle);
    EXPECT_EQ(page.body, kSuccessPage);
    ASSERT_TRUE(std::holds_alternative<AuthorizationCode>(outcome));
}

TEST(CallbackListener, GivesUpAfterItsAttemptsWithTheSlotEmpty) {
    // Three waits of 20 ms keep the test short; finish() then returns by itself, with no request
    // to wake the listener.
    RunningListener listener(CallbackWaitLimits{3, std::chrono::milliseconds(20)});
    auto outcome = listener.finish();
    EXPECT_TRUE(std::holds_alternative<std::monostate>(outcome));
    EXPECT_FALSE(port_accepts_connections(listener.port()));
}

TEST(FillErrorPage, ReplacesEveryPlaceholderWithTheEscapedMessage) {
    struct Case {
        std::string page;
        std::string message;
        std::string filled;
    };
    // The cases also cover adjacent placeholders, a template without one, other case and a missing
    // brace, which stay as they are, and a message equal to the placeholder, which must not be
    // expanded again.
    for (const Case& c : std::vector<Case>{
             {"<p>{error}</p>", "denied", "<p>denied</p>"},
             {"{error}{error}", "a", "aa"},
             {"no placeholder", "x", "no placeholder"},
             {"{ERROR} {error", "x", "{ERROR} {error"},
             {"{error}", "<script>alert('x')</script> & \"q\"",
              "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;"},
             {"{error}", "{error}", "{error}"},
         }) {
        EXPECT_EQ(fill_error_page(c.page, c.message), c.filled) << c.page;
    }
}

}  // namespace
}  // namespace vq::app::commands::auth
