/*
 * Checks the budget with made-up times instead of the real clock, so a minute of crashes needs no
 * waiting. One test runs a table of crash sequences, each on a new budget; the other spends a
 * budget and empties it with reset.
 */
#include "framework/window/reload_budget.h"

#include <gtest/gtest.h>

#include <vector>

namespace vq::fw {
namespace {

using std::chrono::seconds;

struct BudgetCase {
    const char* name;
    std::vector<int> crash_seconds;
    std::vector<bool> reloaded;
};

TEST(ReloadBudget, ReloadsAFewTimesAMinuteThenStops) {
    // In the third case the refusals at 3 and 4 leave no trace. At 61 the entries 0 and 1 are 61
    // and 60 seconds old and drop out, so the reload fits.
    const std::vector<BudgetCase> cases = {
        {"three crashes in a minute each reload", {0, 10, 20}, {true, true, true}},
        {"a fourth within the minute does not", {0, 10, 20, 30}, {true, true, true, false}},
        {"refused crashes do not use the budget up",
         {0, 1, 2, 3, 4, 61},
         {true, true, true, false, false, true}},
        {"crashes spread over minutes always reload",
         {0, 30, 60, 90, 120, 150},
         {true, true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        ReloadBudget budget(3, seconds(60));
        const auto start = ReloadBudget::Clock::time_point{};
        std::vector<bool> got;
        for (int at : c.crash_seconds) got.push_back(budget.take(start + seconds(at)));
        EXPECT_EQ(got, c.reloaded) << c.name;
    }
}

TEST(ReloadBudget, AReloadTheUserAsksForStartsAfresh) {
    ReloadBudget budget(3, seconds(60));
    const auto now = ReloadBudget::Clock::time_point{} + seconds(5);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(budget.take(now));
    EXPECT_FALSE(budget.take(now));
    budget.reset();
    EXPECT_TRUE(budget.take(now));
}

}  // namespace
}  // namespace vq::fw
