#include "platform/process/user_cache.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "test_support.h"

namespace vq::platform {
namespace {

using vq::testing::ScopedEnv;
using vq::testing::TempDir;

// The environment a program started for the user would get, as far as the cache goes.
std::map<std::string, std::string> user_program_environment() {
    GAppLaunchContext* context = launch_context_for_user_programs();
    gchar** environment = g_app_launch_context_get_environment(context);
    std::map<std::string, std::string> seen;
    for (gchar** entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string pair = *entry;
        const auto equals = pair.find('=');
        const auto name = pair.substr(0, equals);
        if (name == "XDG_CACHE_HOME" || name == "VQ_USER_CACHE_HOME") seen[name] = pair.substr(equals + 1);
    }
    g_strfreev(environment);
    g_object_unref(context);
    return seen;
}

struct Case {
    const char* name;
    std::optional<std::string> cache_home;  // "~/…" is in the temporary home; else as it stands
    std::optional<std::string> saved;       // VQ_USER_CACHE_HOME as a relaunch inherits it
    std::string confined;                   // expected, relative to the temporary home
    std::optional<std::string> given_back;  // XDG_CACHE_HOME of a user program ("~/" as above), or unset
};

// Test names in the listing stay the case's name.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class UserCacheTest : public ::testing::TestWithParam<Case> {};

TEST_P(UserCacheTest, TheApplicationGetsItsOwnFolderAndTheUsersProgramsTheirs) {
    const Case& c = GetParam();
    TempDir home;
    const auto at = [&](const std::string& relative) { return (home.path() / relative).string(); };
    ScopedEnv home_env("HOME", home.path().string());
    std::optional<std::string> cache_home = c.cache_home;
    if (cache_home && cache_home->starts_with("~/")) cache_home = at(cache_home->substr(2));
    ScopedEnv cache_env("XDG_CACHE_HOME", cache_home);
    ScopedEnv saved_env("VQ_USER_CACHE_HOME",
                        c.saved ? std::optional(c.saved->empty() ? "" : at(*c.saved)) : std::nullopt);

    const auto confined = confine_user_cache("vasten-quire");
    ASSERT_TRUE(confined.has_value()) << confined.error();
    EXPECT_EQ(confined->string(), at(c.confined));
    EXPECT_EQ(std::string(std::getenv("XDG_CACHE_HOME")), at(c.confined));
    EXPECT_TRUE(std::filesystem::is_directory(*confined));
    EXPECT_EQ(std::filesystem::status(*confined).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    const auto environment = user_program_environment();
    EXPECT_FALSE(environment.contains("VQ_USER_CACHE_HOME"));
    if (c.given_back) {
        ASSERT_TRUE(environment.contains("XDG_CACHE_HOME"));
        const auto& expected = *c.given_back;
        EXPECT_EQ(environment.at("XDG_CACHE_HOME"),
                  expected.starts_with("~/") ? at(expected.substr(2)) : expected);
    } else {
        EXPECT_FALSE(environment.contains("XDG_CACHE_HOME"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserCacheTest,
    ::testing::Values(
        Case{"unset", std::nullopt, std::nullopt, ".cache/vasten-quire", std::nullopt},
        Case{"own", "~/caches", std::nullopt, "caches/vasten-quire", "~/caches"},
        // A relative value does not count by the XDG rules; the user's programs get it back.
        Case{"relative", "relative/cache", std::nullopt, ".cache/vasten-quire", "relative/cache"},
        // A relaunch by the updater inherits the confined folder: no second level.
        Case{"relaunchOwn", "~/caches/vasten-quire", "caches", "caches/vasten-quire", "~/caches"},
        Case{"relaunchUnset", "~/.cache/vasten-quire", "", ".cache/vasten-quire", std::nullopt}),
    [](const ::testing::TestParamInfo<Case>& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace vq::platform
