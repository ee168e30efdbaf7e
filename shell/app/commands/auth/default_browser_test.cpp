#include "app/commands/auth/default_browser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/commands/auth/oauth.h"
#include "fake_account_service.h"
#include "fake_browser_registration.h"

namespace vq::app::commands::auth {
namespace {

// The whole road through the desktop: GIO starts the registered default browser,
// which follows the authorization page back to the loopback listener.
TEST(DefaultBrowser, CarriesTheOAuthSignInThroughTheSystemsUrlHandler) {
    testing::fakes::FakeBrowserRegistration registration;
    testing::fakes::FakeAccountService service;
    OAuthOptions options;  // the real opener
    options.callback_limits = CallbackWaitLimits{30, std::chrono::milliseconds(1000)};

    auto tokens = oauth_login_impl(
        OAuthLoginArgs{"github", service.url(), "anon-key", "<p>ok</p>", "<p>{error}</p>"}, options);
    ASSERT_TRUE(tokens.has_value()) << tokens.error() << "\nvisits:\n" << registration.visits();
    EXPECT_EQ(tokens->access_token, "fake-access");
    // The fake browser writes its visits once the last page of the road has answered,
    // which can be after the sign-in that page completed has returned here.
    std::string visits = registration.visits();
    for (int polls = 0; polls < 200 && visits.find("/callback?code=") == std::string::npos; ++polls) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        visits = registration.visits();
    }
    EXPECT_NE(visits.find("open " + service.url() + "/auth/v1/authorize?provider=github"), std::string::npos)
        << visits;
    EXPECT_NE(visits.find("/callback?code="), std::string::npos) << visits;
}

TEST(DefaultBrowser, ReportsAUrlNoHandlerTakes) {
    testing::fakes::FakeBrowserRegistration registration;
    auto opened = open_with_default_handler("vq-no-such-scheme://x");
    ASSERT_FALSE(opened.has_value());
    EXPECT_FALSE(opened.error().empty());
}

}  // namespace
}  // namespace vq::app::commands::auth
