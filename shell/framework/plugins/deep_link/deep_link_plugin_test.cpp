/*
 * Feeds each accepted form of the deep-link configuration, and two without usable schemes, to
 * deep_link_schemes and compares the resulting lists.
 */
#include "framework/plugins/deep_link/deep_link_plugin.h"

#include <gtest/gtest.h>

namespace vq::fw {
namespace {

TEST(DeepLinkPluginConfig, SchemesFromEveryConfigurationForm) {
    using Schemes = std::vector<std::string>;
    struct Case {
        const char* config;
        Schemes schemes;
    };
    // The third case joins two entries in order and skips the number 3. The last two lack a
    // "desktop" member, so they must give an empty list and not an error.
    for (const auto& c : {Case{R"({"desktop": {"schemes": ["vastenquire"]}})", {"vastenquire"}},
                          Case{R"({"desktop": {"schemes": "vastenquire"}})", {"vastenquire"}},
                          Case{R"({"desktop": [{"schemes": ["a"]}, {"schemes": ["b", 3]}]})", {"a", "b"}},
                          Case{R"({"mobile": [{"scheme": ["x"]}]})", {}}, Case{R"(null)", {}}}) {
        EXPECT_EQ(deep_link_schemes(nlohmann::json::parse(c.config)), c.schemes) << c.config;
    }
}

}  // namespace
}  // namespace vq::fw
