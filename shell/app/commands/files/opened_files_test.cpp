/*
 * Checks the order, logging and concurrent use of the list of opened files. The list outlives a
 * single test, so the fixture empties it before and after each one.
 */
#include "app/commands/files/opened_files.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/utils/logging.h"
#include "test_support.h"

namespace vq::app::commands::files {
namespace {

using Paths = std::vector<std::string>;

class OpenedFilesTest : public ::testing::Test {
  protected:
    void SetUp() override { clear_opened_files(); }
    void TearDown() override { clear_opened_files(); }

    vq::testing::TempDir dir_;
    // Declared after dir_ because its initialiser uses that path; members are built in order of
    // declaration.
    vq::testing::ScopedEnv appdata_{"APPDATA", dir_.path().string()};
};

// "/tmp/a.pdf" is added twice and must come back twice. Reading leaves the list as it was, the
// first pop empties it, and a further pop answers an empty list.
TEST_F(OpenedFilesTest, PathsWaitInArrivalOrderUntilPopped) {
    remember_opened_file("/tmp/a.pdf");
    remember_opened_file("/tmp/b.pdf");
    remember_opened_file("/tmp/a.pdf");
    const Paths expected{"/tmp/a.pdf", "/tmp/b.pdf", "/tmp/a.pdf"};
    EXPECT_EQ(get_opened_files(), expected);
    EXPECT_EQ(pop_opened_files(), expected);
    EXPECT_EQ(pop_opened_files(), Paths{});
    EXPECT_EQ(get_opened_files(), Paths{});
}

TEST_F(OpenedFilesTest, EachOperationLogsItsLine) {
    remember_opened_file("/tmp/x y.pdf");
    (void)get_opened_files();
    (void)pop_opened_files();
    (void)pop_opened_files();
    remember_opened_file("/tmp/z.pdf");
    clear_opened_files();
    EXPECT_EQ(get_opened_files(), Paths{});

    auto lines = recent_log_lines();
    ASSERT_GE(lines.size(), 7u);
    // Earlier lines may come first, such as the one SetUp logs when it clears the list, so only
    // the last seven are kept, one for each call above.
    lines.erase(lines.begin(), lines.end() - 7);
    const char* expected[] = {"📂 File stored for later retrieval: /tmp/x y.pdf",
                              "📂 Returning 1 opened file(s)",
                              "📂 Returning and clearing 1 opened file(s)",
                              "📂 Returning and clearing 0 opened file(s)",
                              "📂 File stored for later retrieval: /tmp/z.pdf",
                              "📂 Cleared opened files",
                              "📂 Returning 0 opened file(s)"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the end is compared, so a line may have something in front of its message.
        EXPECT_TRUE(lines[i].ends_with(expected[i])) << lines[i];
    }
}

// A pop answers exactly the paths it removed, whatever other threads add meanwhile.
TEST_F(OpenedFilesTest, ConcurrentPopsTakeEveryPathOnce) {
    constexpr int kPerWriter = 200;
    std::vector<std::string> taken;
    std::mutex taken_mutex;
    {
        // jthread joins when destroyed, so all three threads are done when this block ends and the
        // pop after it collects what they left.
        std::vector<std::jthread> threads;
        for (int writer = 0; writer < 2; ++writer) {
            threads.emplace_back([writer] {
                for (int i = 0; i < kPerWriter; ++i) {
                    // Writer and index make each path unique, as in "/w1/37", so a repeat can only
                    // come from a path taken twice.
                    remember_opened_file("/w" + std::to_string(writer) + "/" + std::to_string(i));
                }
            });
        }
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                auto popped = pop_opened_files();
                std::lock_guard lock(taken_mutex);
                taken.insert(taken.end(), popped.begin(), popped.end());
            }
        });
    }
    auto rest = pop_opened_files();
    taken.insert(taken.end(), rest.begin(), rest.end());
    // Two writers with 200 paths each give 400; fewer would mean that a path was lost.
    ASSERT_EQ(taken.size(), 2u * kPerWriter);
    // Sorting puts equal paths side by side, which is where adjacent_find looks for them.
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end()), taken.end());
}

}  // namespace
}  // namespace vq::app::commands::files
