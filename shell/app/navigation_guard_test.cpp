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
