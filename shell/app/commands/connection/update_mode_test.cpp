/*
 * Checks reading, setting, locking and parsing of the update mode. A table of stored texts covers
 * reading; the separate tests cover changes, with a working store, one that cannot be opened and
 * one whose save fails, and compare results, stored values and log lines.
 */
#include "app/commands/connection/update_mode.h"

#include <gtest/gtest.h>

#include "app/state/connection_store_test_support.h"
#include "app/utils/logging.h"

namespace vq::app::commands::connection {
namespace {

using nlohmann::json;
using testing::SettingsStoreFixture;

// Rows are filled by position: test name, store text before the read, expected answer.
struct ReadCase {
    std::string name;
    std::string stored;
    UpdateModeState expected;
};

// Lets GoogleTest print the row's name instead of the struct's bytes.
void PrintTo(const ReadCase& test_case, std::ostream* out) {
    *out << test_case.name;
}

class ReadUpdateMode : public ::testing::TestWithParam<ReadCase> {};

// Both readers run on the same store, so they cannot drift apart unnoticed.
TEST_P(ReadUpdateMode, FallsBackToPromptUnlocked) {
    const auto& c = GetParam();
    SettingsStoreFixture settings(c.stored);
    EXPECT_EQ(read_update_mode(settings.registry()), c.expected);
    EXPECT_EQ(get_update_mode(settings.registry()), c.expected);
}

// Mode and lock are judged separately and strictly: "Disabled" with a capital, the number 2 and a
// lock given as the string "true" all count as not set.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadUpdateMode,
    ::testing::Values(
        ReadCase{"Empty", "", {UpdateMode::Prompt, false}},
        ReadCase{"Disabled", R"({"update_mode": "disabled"})", {UpdateMode::Disabled, false}},
        ReadCase{"ObjectForm", R"({"update_mode": {"auto": null}})", {UpdateMode::Auto, false}},
        ReadCase{"WrongCase", R"({"update_mode": "Disabled"})", {UpdateMode::Prompt, false}},
        ReadCase{"Number", R"({"update_mode": 2})", {UpdateMode::Prompt, false}},
        ReadCase{
            "Locked", R"({"update_mode": "auto", "update_mode_locked": true})", {UpdateMode::Auto, true}},
        ReadCase{"LockAsString", R"({"update_mode_locked": "true"})", {UpdateMode::Prompt, false}}),
    [](const auto& test) { return test.param.name; });

// The same failure is hidden from a reader but reported to a caller who wants a change.
TEST(UpdateMode, UnopenableStoreReadsPromptAndRefusesChanges) {
    testing::UnopenableStore store;
    EXPECT_EQ(read_update_mode(store.registry()), (UpdateModeState{UpdateMode::Prompt, false}));
    EXPECT_TRUE(
        set_update_mode(store.registry(), UpdateMode::Auto).error().starts_with("Failed to access store: "));
}

TEST(UpdateMode, SetStoresTheTextAndLogs) {
    SettingsStoreFixture settings;
    ASSERT_TRUE(set_update_mode(settings.registry(), UpdateMode::Disabled).has_value());
    EXPECT_EQ(settings.saved()["update_mode"], "disabled");
    EXPECT_EQ(read_update_mode(settings.registry()).mode, UpdateMode::Disabled)
        << "the update check then skips";
    // Only the end is compared, because each log line begins with a prefix of its own.
    EXPECT_TRUE(recent_log_lines().back().ends_with(": ⚙️ User set update mode to Disabled"));
    // Compares the dumped text, since comparing parsed objects would not reveal a changed member
    // order.
    EXPECT_EQ(to_json(read_update_mode(settings.registry())).dump(), R"({"mode":"disabled","locked":false})");
}

TEST(UpdateMode, LockRefusesEveryModeIncludingTheCurrentOne) {
    const std::string stored = R"({"update_mode": "auto", "update_mode_locked": true})";
    SettingsStoreFixture settings(stored);
    // Auto is the stored mode, so this also covers a change that would change nothing.
    for (UpdateMode mode : {UpdateMode::Prompt, UpdateMode::Auto, UpdateMode::Disabled}) {
        auto result = set_update_mode(settings.registry(), mode);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), "Update mode is locked by your administrator");
        EXPECT_TRUE(recent_log_lines().back().ends_with("⚠️ set_update_mode(" +
                                                        std::string(update_mode_name(mode)) +
                                                        ") rejected — mode is locked by provisioning"));
    }
    // A refused call must not set the mode before it answers.
    EXPECT_EQ(settings.current(), json::parse(stored));
}

TEST(UpdateMode, FailedSaveIsReported) {
    SettingsStoreFixture settings;
    settings.fail_saves(1);
    EXPECT_EQ(set_update_mode(settings.registry(), UpdateMode::Auto).error(),
              "Failed to save store: Permission denied (os error 13)");
    // The value is set before the save, so the new mode applies for now although the disk still
    // has the old state.
    EXPECT_EQ(read_update_mode(settings.registry()).mode, UpdateMode::Auto) << "kept in memory";
}

TEST(UpdateMode, ArgumentFormRefusesUnknownTexts) {
    EXPECT_EQ(update_mode_from_value(json("auto")).value(), UpdateMode::Auto);
    // The error lists the accepted texts in the order of the enumerators.
    EXPECT_EQ(update_mode_from_value(json("weekly")).error(),
              "unknown variant `weekly`, expected one of `prompt`, `auto`, `disabled`");
}

}  // namespace
}  // namespace vq::app::commands::connection
