/*
 * Pins the order in which the folder functions consult the environment and the paths they form.
 * The tests set the variables through scoped guards and compare the resulting paths, and a last
 * test confirms that asking for a folder does not create it.
 */
#include "app/utils/folders.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace vq::app {
namespace {

using vq::testing::ScopedEnv;

// One row of the lookup table; nullopt stands for an unset variable, which is kept apart from an
// empty one because both must lead to the same fallback.
struct AppDataCase {
    const char* name;
    std::optional<std::string> appdata;
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
    std::string expected;
};

TEST(AppDataDir, FollowsTheFolderTable) {
    const AppDataCase cases[] = {
        {"appdata set", "/data/roaming", "/xdg", "/home/u", "/data/roaming/Vasten Quire"},
        {"appdata with trailing slash", "/data/roaming/", "/xdg", "/home/u", "/data/roaming/Vasten Quire"},
        {"appdata empty, xdg set", "", "/xdg", "/home/u", "/xdg/Vasten Quire"},
        {"appdata unset, xdg set", std::nullopt, "/xdg", "/home/u", "/xdg/Vasten Quire"},
        {"appdata unset, xdg unset", std::nullopt, std::nullopt, "/home/u",
         "/home/u/.local/share/Vasten Quire"},
        {"xdg empty", std::nullopt, "", "/home/u", "/home/u/.local/share/Vasten Quire"},
        {"xdg relative is ignored", std::nullopt, "rel", "/home/u", "/home/u/.local/share/Vasten Quire"},
    };
    for (const auto& c : cases) {
        // All three variables are set for each row, so the result does not depend on the
        // environment of the test run. The guards end with each pass, before the next row's begin.
        ScopedEnv appdata("APPDATA", c.appdata);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg_data_home);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(app_data_dir().lexically_normal(), std::filesystem::path(c.expected)) << c.name;
        EXPECT_TRUE(app_data_dir().is_absolute()) << c.name;
    }
}

TEST(ProgramDataDir, FollowsTheFolderTable) {
    {
        ScopedEnv programdata("PROGRAMDATA", "/srv/programdata");
        EXPECT_EQ(program_data_dir(), std::filesystem::path("/srv/programdata/Vasten Quire"));
    }
    {
        ScopedEnv programdata("PROGRAMDATA", "");
        EXPECT_EQ(program_data_dir(), std::filesystem::path("/etc/vasten-quire"));
    }
    {
        ScopedEnv programdata("PROGRAMDATA", std::nullopt);
        EXPECT_EQ(program_data_dir(), std::filesystem::path("/etc/vasten-quire"));
    }
}

TEST(AppDataDir, CreatesNothing) {
    vq::testing::TempDir temp;
    ScopedEnv appdata("APPDATA", temp.path().string());
    auto dir = app_data_dir();
    // The temporary folder is new, so the product folder could exist only if the call had made it.
    EXPECT_FALSE(std::filesystem::exists(dir));
}

}  // namespace
}  // namespace vq::app
