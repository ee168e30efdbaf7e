#include "app/navigation_guard.h"

#include <gtest/gtest.h>

#include "app/utils/logging.h"
#include "test_support.h"

namespace vq::app {
namespace {

TEST(NavigationGuard, AllowsOnlyTheApplicationsOwnContent) {
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const auto& c :
         {Case{"tauri://localhost/merge", true}, Case{"about:blank", true},
          Case{"data:text/html,<p>x</p>", true}, Case{"blob:tauri://localhost/0e1f", true},
          Case{"http://localhost:5173/", true}, Case{"https://127.0.0.1:8443/api/x", true},
          Case{"http://LOCALHOST/", true}, Case{"http://tauri.localhost/", true},
          Case{"http://[::1]/", false}, Case{"http://127.0.0.2/", false},
          Case{"http://localhost.example.com/", false}, Case{"http://a.tauri.localhost/", false},
          Case{"file:///etc/passwd", false}, Case{"mailto:a@b.c", false}, Case{"ftp://localhost/", false},
          Case{"https://example.org/", false}, Case{"not a url", false}}) {
        EXPECT_EQ(is_allowed_navigation_url(c.url), c.allowed) << c.url;
    }
}

// Scheme and host are what WebKit's own URL parser makes of the address, so
// every address WebKit would navigate to gets its verdict, whatever its path holds.
TEST(NavigationGuard, ReadsSchemeAndHostAsWebKitDoes) {
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const auto& c : {
             // A "%" that starts no escape is fine in a path, a query or data.
             Case{R"(data:text/html,<div style="width:100%">x</div>)", true},
             Case{"data:text/plain,50%", true},
             Case{"http://localhost:5173/search?q=100%", true},
             Case{"http://localhost:5173/%zz#100%", true},
             // Other hosts and schemes.
             Case{"http://127.0.0.1.evil.invalid/", false},
             Case{"file:///etc/passwd", false},
             Case{"https://example.invalid/", false},
             Case{"http://localhost%2eexample.invalid/", false},
             Case{"javascript:alert(1)", false},
             // Case of scheme and host.
             Case{"HTTP://LOCALHOST:5173/", true},
             Case{"HTTPS://Tauri.LocalHost/x", true},
             Case{"DATA:text/plain,x", true},
             Case{"Tauri://localhost/", true},
             // IPv6 loopback is not on the list, however written.
             Case{"http://[::1]:5173/", false},
             Case{"http://[0:0:0:0:0:0:0:1]/", false},
             // User information and ports play no part.
             Case{"http://user:secret@localhost/", true},
             Case{"http://example.invalid@127.0.0.1:1/", true},
             Case{"http://localhost@example.invalid/", false},
             Case{"http://localhost:0/", true},
             Case{"https://127.0.0.1:65535/", true},
             Case{"http://localhost:65536/", false},  // no URL at all
             // Forms the URL standard reads as a loopback host or as another one.
             Case{"http://127.1/", true},
             Case{"http://0x7f000001/", true},
             Case{"http://loc%61lhost/", true},
             Case{"http:\\\\localhost\\x", true},
             Case{"http://localhost\\@example.invalid/", true},
             Case{"http://example.invalid\\@localhost/", false},
             Case{"  http://local\thost/ ", true},
         }) {
        EXPECT_EQ(is_allowed_navigation_url(c.url), c.allowed) << c.url;
    }
}

TEST(NavigationGuard, LogsEachRefusalOnce) {
    vq::testing::TempDir dir;
    vq::testing::ScopedEnv appdata("APPDATA", dir.path().string());
    const auto before = recent_log_lines().size();
    EXPECT_FALSE(block_disallowed_navigation("main", "https://example.org/x"));
    EXPECT_TRUE(block_disallowed_navigation("main", "tauri://localhost/"));
    const auto lines = recent_log_lines();
    ASSERT_EQ(lines.size(), std::min(before + 1, kLogRingCapacity));
    EXPECT_TRUE(lines.back().ends_with("🚫 Blocked webview navigation to: https://example.org/x"))
        << lines.back();
}

}  // namespace
}  // namespace vq::app
