/*
 * Pins how a callback address is read, using a table of request targets and one address that the
 * URL parser refuses. The table covers precedence, repeated and empty values, decoding and targets
 * with no usable parameter.
 */
#include "app/commands/auth/oauth_callback.h"

#include <gtest/gtest.h>

namespace vq::app::commands::auth {
namespace {

// When code is set the call must succeed with exactly that value, which may be empty; otherwise
// failure holds the whole expected text.
struct CallbackCase {
    std::string target;
    std::optional<std::string> code;  // else the failure text below
    std::string failure;
};

// The path plays no part: /elsewhere with a code succeeds, while /favicon.ico fails for want of
// parameters. The fragment is not part of the query, so the code after # does not replace abc.
TEST(ParseOAuthCallback, ReadsCodeOrErrorFromTheQuery) {
    const std::string none = "No authorization code or error found in OAuth callback";
    for (const CallbackCase& c : std::vector<CallbackCase>{
             {"/callback?code=abc", "abc", ""},
             {"/callback?error=access_denied", std::nullopt, "OAuth authentication failed: access_denied"},
             {"/callback?error=access_denied&error_description=User+cancelled", std::nullopt,
              "OAuth authentication failed: access_denied - User cancelled"},
             {"/callback?error=access_denied&error_description=User%20cancelled", std::nullopt,
              "OAuth authentication failed: access_denied - User cancelled"},
             {"/callback?code=abc&error=denied", std::nullopt, "OAuth authentication failed: denied"},
             {"/callback?error=denied&code=abc", std::nullopt, "OAuth authentication failed: denied"},
             {"/callback?error_description=only", std::nullopt, none},
             {"/callback?code=first&code=second", "second", ""},
             {"/callback?code=", "", ""},
             {"/callback?code", "", ""},
             {"/callback?Code=abc&ERROR=x", std::nullopt, none},
             {"/callback?code=a%2Bb", "a+b", ""},
             {"/callback?code=a+b", "a b", ""},
             {"/callback?&&code=x&&", "x", ""},
             {"/callback?code=%FF", "\xEF\xBF\xBD", ""},
             {"/callback?code=abc#code=fragment", "abc", ""},
             {"/callback", std::nullopt, none},
             {"/favicon.ico", std::nullopt, none},
             {"/elsewhere?code=xyz", "xyz", ""},
         }) {
        auto result = parse_oauth_callback("http://127.0.0.1" + c.target);
        if (c.code) {
            // An ASSERT leaves the test at the first wrong kind of outcome, since reading the
            // value or error below would then be invalid.
            ASSERT_TRUE(result.has_value()) << c.target << ": " << result.error();
            EXPECT_EQ(*result, *c.code) << c.target;
        } else {
            ASSERT_FALSE(result.has_value()) << c.target;
            EXPECT_EQ(result.error(), c.failure) << c.target;
        }
    }
}

TEST(ParseOAuthCallback, ReportsAnAddressThatIsNoUrl) {
    // Port 99999 is above the 65535 limit, so parsing fails before the code is looked at.
    auto result = parse_oauth_callback("http://127.0.0.1:99999/callback?code=abc");
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().starts_with("Failed to parse callback URL: ")) << result.error();
    // The parser's own description must follow the prefix.
    EXPECT_GT(result.error().size(), std::string("Failed to parse callback URL: ").size());
}

}  // namespace
}  // namespace vq::app::commands::auth
