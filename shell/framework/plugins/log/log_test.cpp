/*
 * Drives the process-wide log through its public functions, with a sink that collects lines in the
 * fixture. SetUp and TearDown put the shared level and sink back around each test, so the cases
 * can run in any order.
 */
#include "framework/plugins/log/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vq::fw::log {
namespace {

// Restores the process-wide settings so that tests do not leak into each other.
class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set_max_level(kDefaultMaxLevel);
        set_sink([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this, so it has to go before the fixture is destroyed.
        set_sink(nullptr);
        set_max_level(kDefaultMaxLevel);
    }
    std::vector<std::string> lines_;
};

TEST_F(LogTest, InfoMaximumKeepsErrorWarnInfoAndDropsDebugTrace) {
    struct Case {
        void (*log)(std::string_view, std::string_view);
        const char* level;
        bool kept;
    };
    // The default maximum is info, 3: levels 1 to 3 pass, while debug (4) and trace (5) are
    // dropped. Calling through the pointers also checks that each helper passes its own level.
    const Case cases[] = {
        {&error, "ERROR", true},  {&warn, "WARN", true},    {&info, "INFO", true},
        {&debug, "DEBUG", false}, {&trace, "TRACE", false},
    };
    for (const auto& c : cases) {
        lines_.clear();
        c.log("app_lib::commands::auth", "hello");
        if (!c.kept) {
            EXPECT_TRUE(lines_.empty()) << c.level;
            continue;
        }
        ASSERT_EQ(lines_.size(), 1U) << c.level;
        // Only the ending is compared, as the line begins with the current time.
        EXPECT_TRUE(lines_[0].ends_with(std::string("[app_lib::commands::auth][") + c.level + "] hello"))
            << lines_[0];
    }
}

TEST_F(LogTest, RaisedMaximumLetsDebugThroughAndLoweredOneDropsInfo) {
    set_max_level(Level::debug);
    debug("app_lib::directory_drop", "d");
    trace("app_lib::directory_drop", "t");
    set_max_level(Level::warn);
    info("app_lib::directory_drop", "i");
    warn("app_lib::directory_drop", "w");
    // At debug (4), trace (5) is dropped; at warn (2), info (3) is dropped. That leaves "d" and
    // "w".
    ASSERT_EQ(lines_.size(), 2U);
    EXPECT_TRUE(lines_[0].ends_with("[DEBUG] d"));
    EXPECT_TRUE(lines_[1].ends_with("[WARN] w"));
}

TEST_F(LogTest, RecordShowsLocalDateTimeTargetAndLevel) {
    std::tm moment{};
    moment.tm_year = 2024 - 1900;
    // Months count from 0, so 2 is March and prints as 03.
    moment.tm_mon = 2;
    moment.tm_mday = 5;
    moment.tm_hour = 7;
    moment.tm_min = 8;
    moment.tm_sec = 9;
    // Lets mktime work out daylight saving, so the local hour comes back as 7 in the test's time
    // zone.
    moment.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&moment));
    EXPECT_EQ(format_record(when, Level::warn, "app_lib::commands::connection", "multi word message"),
              "[2024-03-05][07:08:09][app_lib::commands::connection][WARN] multi word message");
}

TEST_F(LogTest, DefaultOutputIsStandardError) {
    set_sink(nullptr);
    ::testing::internal::CaptureStderr();
    info("app_lib::commands::auth", "to stderr");
    const std::string captured = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(captured.ends_with("[app_lib::commands::auth][INFO] to stderr\n")) << captured;
}

}  // namespace
}  // namespace vq::fw::log
