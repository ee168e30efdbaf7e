/*
 * Tests the watcher against the real file system: each test builds a temporary folder, starts a
 * watcher and changes files or asks for watches. Delivery happens on another thread, so the tests
 * of notifications create a marker file and take whatever the collector received before the
 * marker's event. A check that nothing arrived therefore needs no fixed sleep. The remaining tests
 * cover refused folders and the release of the handler on destruction.
 */
#include "platform/file_watch/file_watcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "test_support.h"

namespace vq::platform {
namespace {

using vq::testing::TempDir;
using vq::testing::write_text_file;

// Collects what the watcher's thread delivers. Notifications of one watcher arrive in order, so once a
// marker file's event has arrived, every notification caused before it has arrived too.
struct Collector {
    // Guards results, which the watcher's thread fills and the test's thread drains.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<WatchResult> results;

    // The lambda keeps a raw pointer to this collector, so the collector must be declared before
    // the watcher and outlive it.
    WatchHandler handler() {
        return [this](WatchResult result) {
            std::lock_guard lock(mutex);
            results.push_back(std::move(result));
            arrived.notify_all();
        };
    }

    // Everything delivered before the marker's creation, and clears the list.
    std::vector<WatchResult> drain_until_marker(const std::filesystem::path& folder) {
        // A fresh name per call makes the marker a creation each time; writing an existing file
        // again would be reported as modified.
        static int counter = 0;
        const std::string marker = (folder / ("marker-" + std::to_string(++counter))).string();
        write_text_file(marker, "");
        std::unique_lock lock(mutex);
        auto is_marker = [&](const WatchResult& r) {
            return r && r->kind == WatchEventKind::created && r->paths == std::vector{marker};
        };
        // The predicate form also covers a marker that arrived before the wait began; the lock is
        // released while waiting, which lets the handler append.
        bool seen = arrived.wait_for(lock, std::chrono::seconds(10),
                                     [&] { return std::any_of(results.begin(), results.end(), is_marker); });
        EXPECT_TRUE(seen) << "the marker's notification never arrived";
        std::vector<WatchResult> before;
        for (auto& r : results) {
            if (is_marker(r)) break;
            before.push_back(std::move(r));
        }
        results.clear();
        return before;
    }
};

// Filters out events for other paths, such as incoming.tmp in the rename step, and fails the test
// on an error result.
std::vector<WatchEvent> events_touching(const std::vector<WatchResult>& results, const std::string& path) {
    std::vector<WatchEvent> touching;
    for (const auto& r : results) {
        EXPECT_TRUE(r.has_value()) << r.error();
        if (r && std::find(r->paths.begin(), r->paths.end(), path) != r->paths.end()) touching.push_back(*r);
    }
    return touching;
}

TEST(FileWatcher, EachChangeToAWatchedFileIsOneNotification) {
    TempDir temp;
    const auto folder = temp.path();
    const std::string file = (folder / "a.pdf").string();
    write_text_file(file, "first");

    Collector collector;
    auto watcher = FileWatcher::create(collector.handler());
    ASSERT_TRUE(watcher) << watcher.error();
    ASSERT_TRUE((*watcher)->watch_folder(folder.string()));

    struct Step {
        const char* what;
        std::function<void()> act;
        WatchEventKind kind;
    };
    // The steps run in order on the same file and each relies on the state the previous one left:
    // re-create needs the delete before it, and rename away needs the file that rename over put in
    // place.
    const Step steps[] = {
        {"save in place", [&] { write_text_file(file, "second, longer"); }, WatchEventKind::modified},
        {"delete", [&] { std::filesystem::remove(file); }, WatchEventKind::removed},
        {"re-create", [&] { write_text_file(file, "third"); }, WatchEventKind::created},
        {"rename over",
         [&] {
             write_text_file(folder / "incoming.tmp", "fourth");
             std::filesystem::rename(folder / "incoming.tmp", file);
         },
         WatchEventKind::modified},
        {"rename away", [&] { std::filesystem::rename(file, folder / "moved.pdf"); },
         WatchEventKind::modified},
    };
    for (const auto& step : steps) {
        step.act();
        auto touching = events_touching(collector.drain_until_marker(folder), file);
        ASSERT_EQ(touching.size(), 1U) << step.what;
        EXPECT_EQ(touching[0].kind, step.kind) << step.what;
        EXPECT_EQ(touching[0].paths, std::vector{file}) << step.what;
    }
}

TEST(FileWatcher, WatchesOnlyTheFolderItselfNotItsSubFolders) {
    TempDir temp;
    std::filesystem::create_directory(temp.path() / "sub");
    Collector collector;
    auto watcher = FileWatcher::create(collector.handler());
    ASSERT_TRUE(watcher);
    ASSERT_TRUE((*watcher)->watch_folder(temp.path().string()));
    // sub was made before the watch began, so its own creation cannot show up either.
    write_text_file(temp.path() / "sub" / "deep.pdf", "x");
    EXPECT_TRUE(collector.drain_until_marker(temp.path()).empty());
}

TEST(FileWatcher, RefusesFoldersThatCannotBeWatched) {
    TempDir temp;
    write_text_file(temp.path() / "file.pdf", "x");
    auto watcher = FileWatcher::create([](WatchResult) {});
    ASSERT_TRUE(watcher);
    auto missing = (*watcher)->watch_folder((temp.path() / "missing").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
    // The watch mask includes IN_ONLYDIR, which makes the kernel refuse a plain file.
    auto not_folder = (*watcher)->watch_folder((temp.path() / "file.pdf").string());
    ASSERT_FALSE(not_folder);
    EXPECT_EQ(not_folder.error(), "Not a directory (os error 20)");
}

TEST(FileWatcher, DestroyingItReleasesTheHandlerForGood) {
    TempDir temp;
    auto alive = std::make_shared<int>(0);
    {
        auto watcher = FileWatcher::create([alive](WatchResult) { ++*alive; });
        ASSERT_TRUE(watcher);
        ASSERT_TRUE((*watcher)->watch_folder(temp.path().string()));
        // One reference here and one in the handler: create moved it along without leaving a copy
        // behind.
        EXPECT_EQ(alive.use_count(), 2);
    }
    // The handler is destroyed with the joined thread, so nothing can call it any more.
    EXPECT_EQ(alive.use_count(), 1);
    write_text_file(temp.path() / "after.pdf", "x");
}

}  // namespace
}  // namespace vq::platform
