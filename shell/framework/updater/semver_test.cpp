/*
 * Checks the order of versions along one ascending list and the refusal of malformed text.
 */
#include "framework/updater/semver.h"

#include <gtest/gtest.h>

namespace vq::fw {
namespace {

TEST(SemVer, OrdersBySemanticVersioningRules) {
    const char* ascending[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                               "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.1", "1.2.0", "1.10.0", "3.3.0", "3.4.0",
                               "10.0.0"};
    // Comparing neighbours gives 13 pairs for the 14 entries. The step from 1.2.0 to 1.10.0 would
    // fail if numbers were compared as text.
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        auto lower = SemVer::parse(ascending[i]);
        auto higher = SemVer::parse(ascending[i + 1]);
        ASSERT_TRUE(lower && higher) << ascending[i];
        EXPECT_LT(*lower, *higher) << ascending[i] << " < " << ascending[i + 1];
    }
    // Neither the leading "v" nor the build metadata counts for equality.
    EXPECT_EQ(*SemVer::parse("v3.3.0+build.7"), *SemVer::parse("3.3.0"));
}

TEST(SemVer, RefusesMalformedVersions) {
    for (const char* text : {"", "3", "3.3", "3.3.0.1", "03.3.0", "3.x.0", "3.3.0-", "3.3.0-a..b", "latest"}) {
        EXPECT_FALSE(SemVer::parse(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace vq::fw
