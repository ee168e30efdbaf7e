/*
 * Calls set_page_process_allocator on the real process environment and compares the allocator
 * variables seen from three sides: the process itself, the entries left by
 * without_allocator_defaults, and the environment a GAppLaunchContext holds for the user's
 * programs. Each case gives the variables at the start and the two results expected, since the
 * last two views must agree.
 */
#include "platform/process/allocator_defaults.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/process/child_environment.h"
#include "platform/process/user_cache.h"
#include "test_support.h"

namespace vq::platform {
namespace {

using vq::testing::ScopedEnv;

const std::vector<std::string> kNames = {"MALLOC_ARENA_MAX", "MALLOC_TRIM_THRESHOLD_", "MALLOC_TOP_PAD_",
                                         kAllocatorDefaultsVariable};

using Values = std::map<std::string, std::string>;

// The variables of kNames in `environment` ("NAME=value" entries).
Values allocator_entries(const std::vector<std::string>& environment) {
    Values seen;
    for (const auto& entry : environment) {
        const auto name = entry.substr(0, entry.find('='));
        // The added one skips the "=" after the name.
        if (std::ranges::find(kNames, name) != kNames.end()) seen[name] = entry.substr(name.size() + 1);
    }
    return seen;
}

std::vector<std::string> user_program_environment() {
    GAppLaunchContext* context = launch_context_for_user_programs();
    gchar** environment = g_app_launch_context_get_environment(context);
    std::vector<std::string> entries;
    // The strings are copied, because the GLib array behind them is freed below.
    for (gchar** entry = environment; entry != nullptr && *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    g_strfreev(environment);
    g_object_unref(context);
    return entries;
}

struct Case {
    const char* name;
    Values before;     // the variables of kNames as the process started with them
    Values page;       // what WebKit's page process inherits
    Values elsewhere;  // what the server and the user's own programs get
};

// GoogleTest finds this by its name and prints a failing case with it, instead of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Values kOurs = {
    {"MALLOC_ARENA_MAX", "2"},
    {"MALLOC_TRIM_THRESHOLD_", "131072"},
    {"MALLOC_TOP_PAD_", "131072"},
    {kAllocatorDefaultsVariable, "MALLOC_ARENA_MAX,MALLOC_TRIM_THRESHOLD_,MALLOC_TOP_PAD_"}};

class AllocatorDefaultsTest : public ::testing::TestWithParam<Case> {};

TEST_P(AllocatorDefaultsTest, ThePageProcessGetsThemUnlessTheUserChoseAndNothingElseDoes) {
    const Case& c = GetParam();
    // Keeps the ScopedEnv objects alive to the end of the test, past the last call that changes or
    // reads the environment.
    std::vector<std::unique_ptr<ScopedEnv>> restore;
    for (const auto& name : kNames) {
        const auto given = c.before.find(name);
        restore.push_back(std::make_unique<ScopedEnv>(
            name, given == c.before.end() ? std::nullopt : std::optional(given->second)));
    }
    (void)set_page_process_allocator();
    EXPECT_EQ(allocator_entries(current_environment()), c.page);
    // A relaunch inherits the environment as it is now: the same again.
    (void)set_page_process_allocator();
    // By now the application's settings are present in the environment, and only the list marks
    // them as its own. Were the list ignored, the second call would take them for the user's and
    // drop their names from it.
    EXPECT_EQ(allocator_entries(current_environment()), c.page);
    EXPECT_EQ(allocator_entries(without_allocator_defaults(current_environment())), c.elsewhere);
    EXPECT_EQ(allocator_entries(user_program_environment()), c.elsewhere);
}

// In the second case the user's arena count of 8 stays off the list, so stripping removes the two
// listed settings and the list itself and leaves the 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, AllocatorDefaultsTest,
    ::testing::Values(
        Case{"nothing_set", {}, kOurs, {}},
        Case{"the_users_own_arena_count_kept",
             {{"MALLOC_ARENA_MAX", "8"}},
             {{"MALLOC_ARENA_MAX", "8"},
              {"MALLOC_TRIM_THRESHOLD_", "131072"},
              {"MALLOC_TOP_PAD_", "131072"},
              {kAllocatorDefaultsVariable, "MALLOC_TRIM_THRESHOLD_,MALLOC_TOP_PAD_"}},
             {{"MALLOC_ARENA_MAX", "8"}}},
        Case{"all_the_users_own",
             {{"MALLOC_ARENA_MAX", "1"}, {"MALLOC_TRIM_THRESHOLD_", "0"}, {"MALLOC_TOP_PAD_", "0"}},
             {{"MALLOC_ARENA_MAX", "1"}, {"MALLOC_TRIM_THRESHOLD_", "0"}, {"MALLOC_TOP_PAD_", "0"}},
             {{"MALLOC_ARENA_MAX", "1"}, {"MALLOC_TRIM_THRESHOLD_", "0"}, {"MALLOC_TOP_PAD_", "0"}}}));

}  // namespace
}  // namespace vq::platform
