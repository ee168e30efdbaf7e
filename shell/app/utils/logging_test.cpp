/*
 * Runs the shell log against a real file below a temporary APPDATA folder and compares ring, file,
 * echo and error output. The ring belongs to the process and outlives each test, so the fixture
 * empties it first. The tests capture standard output, either to check the echo or to keep it out
 * of the report.
 */
#include "app/utils/logging.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "test_support.h"

namespace vq::app {
namespace {

using vq::testing::ScopedEnv;
using vq::testing::TempDir;

class ShellLog : public ::testing::Test {
  protected:
    void SetUp() override {
        std::lock_guard lock(LOG_RING().mutex);
        LOG_RING().lines.clear();
    }
    // Must stay declared before appdata, whose initializer uses its path.
    TempDir temp;
    ScopedEnv appdata{"APPDATA", temp.path().string()};
};

// Checks the prefix, then cuts after the first ": " only, so "12: a: b" gives "a: b".
std::string strip_timestamp(const std::string& line) {
    static const std::regex prefix("^(0|[1-9][0-9]*): ");
    EXPECT_TRUE(std::regex_search(line, prefix)) << line;
    return line.substr(line.find(": ") + 2);
}

TEST_F(ShellLog, RingKeepsTheLastHundredLinesInOrder) {
    EXPECT_EQ(get_tauri_logs_json(), "[]");
    ::testing::internal::CaptureStdout();
    // One message more than the ring holds, so "message 1" is pushed out and "message 2" becomes
    // the oldest.
    for (int i = 1; i <= 101; ++i) append_log("message " + std::to_string(i));
    ::testing::internal::GetCapturedStdout();
    auto lines = recent_log_lines();
    ASSERT_EQ(lines.size(), 100U);
    EXPECT_EQ(strip_timestamp(lines.front()), "message 2");
    EXPECT_EQ(strip_timestamp(lines.back()), "message 101");
    auto json = nlohmann::json::parse(get_tauri_logs_json());
    ASSERT_EQ(json.size(), 100U);
    EXPECT_EQ(json[0].get<std::string>(), lines[0]);
}

TEST_F(ShellLog, TrailingLineFeedIsKeptInRingAndFileButNotEchoed) {
    ::testing::internal::CaptureStdout();
    append_log("✅ done\n");
    std::string echoed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(echoed, "✅ done\n");
    auto lines = recent_log_lines();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(strip_timestamp(lines[0]), "✅ done\n");
    auto file = vq::testing::read_text_file(temp.path() / "Vasten Quire" / "logs" / "tauri-backend.log");
    // The message's own line feed is kept and the file adds one per record, hence the two at the
    // end.
    EXPECT_EQ(file, lines[0] + "\n");
    EXPECT_EQ(file.substr(file.size() - 2), "\n\n");
}

TEST_F(ShellLog, UnusableLogFolderReportsOnStderrAndRingStillGrows) {
    // A file where the logs folder should be.
    vq::testing::write_text_file(temp.path() / "Vasten Quire" / "logs", "in the way");
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    append_log("first");
    append_log("second");
    ::testing::internal::GetCapturedStdout();
    std::string errors = ::testing::internal::GetCapturedStderr();
    std::istringstream stream(errors);
    std::string line;
    int count = 0;
    while (std::getline(stream, line)) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(line.rfind("Failed to create log directory: ", 0), 0U) << line;
        ++count;
    }
    // One report per message shows that each call tries the folder again.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(recent_log_lines().size(), 2U);
}

TEST_F(ShellLog, DeletedLogFileIsCreatedAgain) {
    ::testing::internal::CaptureStdout();
    append_log("one");
    std::filesystem::remove(log_file_path());
    append_log("two");
    ::testing::internal::GetCapturedStdout();
    auto file = vq::testing::read_text_file(log_file_path());
    // Drops the record's closing line feed before comparing.
    EXPECT_EQ(strip_timestamp(file.substr(0, file.size() - 1)), "two");
}

TEST_F(ShellLog, ConcurrentWritersProduceWholeLines) {
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 200;
    ::testing::internal::CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Each thread repeats a letter of its own: thread 3 writes "t3 " and 300 times "d".
            std::string payload(300, static_cast<char>('a' + t));
            for (int i = 0; i < kLinesEach; ++i) append_log("t" + std::to_string(t) + " " + payload);
        });
    }
    for (auto& thread : threads) thread.join();
    ::testing::internal::GetCapturedStdout();

    std::istringstream file(vq::testing::read_text_file(log_file_path()));
    std::string line;
    int count = 0;
    // One captured letter plus 299 repeats of it make 300, so a record with another thread's bytes
    // mixed in cannot match.
    static const std::regex whole("^[0-9]+: t([0-7]) ([a-h])\\2{299}$");
    while (std::getline(file, line)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, whole)) << line.substr(0, 80);
        EXPECT_EQ(match[2].str()[0], 'a' + (match[1].str()[0] - '0'));
        ++count;
    }
    // 8 threads with 200 lines each must leave 1600 records in the file, while the ring stays at
    // its limit.
    EXPECT_EQ(count, kThreads * kLinesEach);
    EXPECT_EQ(recent_log_lines().size(), kLogRingCapacity);
}

}  // namespace
}  // namespace vq::app
