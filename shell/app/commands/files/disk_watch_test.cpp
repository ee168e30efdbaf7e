/*
 * Drives the disk watch with temporary folders and a fake window host that records emissions. Some
 * tests change files and wait for the watcher's own thread; they write a marker file last to know
 * when earlier notifications have arrived. The others hand made-up events straight to
 * on_disk_event, which runs on the test's thread, so the outcome can be read at once. The watch
 * state and the log are process-wide, so the fixture clears the log before each test and drops all
 * windows and the watcher after it.
 */
#include "app/commands/files/disk_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <regex>

#include "app/utils/logging.h"
#include "test_support.h"

namespace vq::app::commands::files {
namespace {

namespace fs = std::filesystem;
using platform::ModifyKind;
using platform::RemoveKind;
using platform::WatchEvent;
using platform::WatchEventKind;
using vq::testing::ScopedEnv;
using vq::testing::TempDir;
using vq::testing::write_text_file;

// Windows by label and what was emitted to all of them.
struct FakeWindows {
    // Guards the fields below inside the callbacks, since emit_all can run on the watcher's thread
    // while the test waits.
    std::mutex mutex;
    std::condition_variable emitted_cv;
    std::vector<std::string> labels{"main", "main-2"};
    std::vector<nlohmann::json> emitted;
    std::optional<std::string> emit_error;

    // The callbacks point back to this object, so it must outlive each copy of the host, including
    // the one the watcher's handler holds.
    WindowHost host() {
        WindowHost host;
        host.window_labels = [this] {
            std::lock_guard lock(mutex);
            return labels;
        };
        host.emit_all = [this](const std::string& event,
                               const nlohmann::json& payload) -> std::expected<void, std::string> {
            std::lock_guard lock(mutex);
            // A set error answers before anything is recorded, so a failed emission leaves
            // `emitted` unchanged.
            if (emit_error) return std::unexpected(*emit_error);
            EXPECT_EQ(event, "disk-files-changed");
            emitted.push_back(payload);
            emitted_cv.notify_all();
            return {};
        };
        return host;
    }

    // The emissions before the one that names `marker`, which the test caused last; the watcher
    // delivers in order, so nothing caused before it can still be on its way.
    std::vector<nlohmann::json> emissions_before(const std::string& marker) {
        // The wait gives up the lock while it sleeps, or emit_all could never add the awaited
        // payload. After ten seconds it stops and the test fails instead of hanging.
        std::unique_lock lock(mutex);
        // The braces make an array of one string. A payload that names the marker along with
        // another path therefore doesn't count as the marker.
        auto names_marker = [&](const nlohmann::json& payload) { return payload == nlohmann::json{marker}; };
        bool seen = emitted_cv.wait_for(lock, std::chrono::seconds(10), [&] {
            return std::any_of(emitted.begin(), emitted.end(), names_marker);
        });
        EXPECT_TRUE(seen) << "no emission for " << marker;
        std::vector<nlohmann::json> before;
        for (const auto& payload : emitted) {
            if (names_marker(payload)) break;
            before.push_back(payload);
        }
        // The marker's own emission goes too, so the next step starts from an empty list.
        emitted.clear();
        return before;
    }
};

std::vector<std::string> log_messages() {
    std::vector<std::string> messages;
    // Cuts at the first ": ", which must end each line's prefix. Later colons stay, so a message
    // such as "File watcher error: ..." survives whole.
    for (const auto& line : recent_log_lines()) messages.push_back(line.substr(line.find(": ") + 2));
    return messages;
}

class DiskWatching : public ::testing::Test {
  protected:
    void SetUp() override {
        std::lock_guard lock(LOG_RING().mutex);
        // The log is shared by all tests in the process, and the tests compare its whole content.
        LOG_RING().lines.clear();
    }
    void TearDown() override {
        // Leaves the process-wide registry as it was found: no window, no watcher.
        EXPECT_TRUE(sync_disk_watches(host, "main", {}, {}));
    }
    std::string at(const std::string& relative) const { return (temp.path() / relative).string(); }
    bool watcher_exists() {
        std::lock_guard lock(DISK_WATCHER().mutex);
        return DISK_WATCHER().watcher != nullptr;
    }

    TempDir temp;
    TempDir logs;
    // Must come after `logs`, whose path it reads. It points APPDATA at a temporary folder for the
    // length of the test.
    ScopedEnv appdata{"APPDATA", logs.path().string()};
    FakeWindows windows;
    // Declared after `windows`, from which it is built.
    WindowHost host = windows.host();
};

TEST_F(DiskWatching, EachChangeToAWatchedFileIsOneEmissionWithTheRequestedText) {
    write_text_file(at("docs/a.pdf"), "1");
    const std::string requested = at("docs") + "//./a.pdf";  // reported exactly as requested
    // The same text is given twice here and once more by the other window, yet each change must
    // report it a single time.
    ASSERT_TRUE(watch_disk_paths(host, "main", {requested, requested}));
    // The marker file doesn't exist yet. That is no obstacle, because the watch is on its folder.
    ASSERT_TRUE(watch_disk_paths(host, "main-2", {requested, at("docs/marker.pdf")}));

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The order matters: each step works on what the last one left. Re-creating needs the deletion
    // before it, and renaming away needs the file that the rename over put there. The names
    // incoming.tmp and b.pdf were not requested, so they must not show up in a report.
    const Step steps[] = {
        {"save in place", [&] { write_text_file(at("docs/a.pdf"), "2"); }},
        {"delete", [&] { fs::remove(at("docs/a.pdf")); }},
        {"re-create", [&] { write_text_file(at("docs/a.pdf"), "3"); }},
        {"rename over",
         [&] {
             write_text_file(at("docs/incoming.tmp"), "4");
             fs::rename(at("docs/incoming.tmp"), at("docs/a.pdf"));
         }},
        {"rename away", [&] { fs::rename(at("docs/a.pdf"), at("docs/b.pdf")); }},
    };
    for (const auto& step : steps) {
        step.act();
        write_text_file(at("docs/marker.pdf"), step.what);
        // Compares the complete list, so a second emission for the same step fails the test just
        // as a missing one does.
        EXPECT_EQ(windows.emissions_before(at("docs/marker.pdf")), std::vector{nlohmann::json{requested}})
            << step.what;
    }
}

TEST_F(DiskWatching, ThreeFilesOfTwoWindowsShareOneFolderAndOneLogLine) {
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
        write_text_file(at(std::string("docs/") + name), "x");
    ASSERT_TRUE(watch_disk_paths(host, "main", {at("docs/a.pdf"), at("docs/b.pdf")}));
    ASSERT_TRUE(watch_disk_paths(host, "main-2", {at("docs/c.pdf"), at("docs/a.pdf")}));
    // This replaces the first list of "main". The wanted folders are still just docs, one key
    // against one equal key, so the watcher stays and no second line is logged.
    ASSERT_TRUE(watch_disk_paths(host, "main", {at("docs/b.pdf")}));  // same folder wanted: no new watcher
    EXPECT_EQ(log_messages(), std::vector<std::string>{"👀 Watching 1 folder(s) for disk changes"});
    {
        std::lock_guard lock(WATCHED_FOLDERS().mutex);
        ASSERT_EQ(WATCHED_FOLDERS().folders.size(), 1U);
        EXPECT_EQ(WATCHED_FOLDERS().folders.begin()->second, at("docs"));
    }
    std::lock_guard lock(WATCH_REGISTRY().mutex);
    // The lists are stored as given: c.pdf stays ahead of a.pdf, and a.pdf is no longer under
    // "main".
    EXPECT_EQ(WATCH_REGISTRY().paths_by_label,
              (std::map<std::string, std::vector<std::string>>{
                  {"main", {at("docs/b.pdf")}}, {"main-2", {at("docs/c.pdf"), at("docs/a.pdf")}}}));
}

TEST_F(DiskWatching, ClosingTheLastWatchingWindowStopsTheWatcher) {
    write_text_file(at("docs/a.pdf"), "x");
    ASSERT_TRUE(watch_disk_paths(host, "main", {at("docs/a.pdf")}));
    ASSERT_TRUE(watch_disk_paths(host, "main-2", {at("docs/a.pdf")}));

    // One window unwatches: the other keeps the file watched.
    ASSERT_TRUE(unwatch_disk_paths(host, "main"));
    EXPECT_TRUE(watcher_exists());
    // Still reported, because the list of "main-2" names the file.
    on_disk_event(host, WatchEvent{WatchEventKind::removed, {}, RemoveKind::file, {at("docs/a.pdf")}, false});
    EXPECT_EQ(windows.emitted, std::vector{nlohmann::json{at("docs/a.pdf")}});

    windows.labels = {"main"};
    // "main" has already unwatched, so this empties the registry; the plan has no folders and the
    // watcher is dropped.
    release_window_watches(host, "main-2");
    EXPECT_FALSE(watcher_exists());
    std::lock_guard lock(WATCHED_FOLDERS().mutex);
    EXPECT_TRUE(WATCHED_FOLDERS().folders.empty());
    // Four reconfigurations leave one line: the first builds the watcher, the next two keep it,
    // and the last drops it without logging.
    EXPECT_EQ(log_messages(), std::vector<std::string>{"👀 Watching 1 folder(s) for disk changes"});
}

TEST_F(DiskWatching, RegistryFollowsTheOpenWindows) {
    write_text_file(at("docs/a.pdf"), "x");
    // Not an open window: nothing is stored for it.
    ASSERT_TRUE(watch_disk_paths(host, "main-9", {at("docs/a.pdf")}));
    EXPECT_FALSE(watcher_exists());
    // An empty list is an unwatch; an unwatch with nothing watched logs nothing.
    ASSERT_TRUE(watch_disk_paths(host, "main", {}));
    ASSERT_TRUE(unwatch_disk_paths(host, "main"));
    EXPECT_TRUE(log_messages().empty());
    // A second call replaces the first list.
    ASSERT_TRUE(watch_disk_paths(host, "main", {at("docs/a.pdf")}));
    ASSERT_TRUE(watch_disk_paths(host, "main", {at("docs/b.pdf")}));
    // The event names both files, but only b.pdf is in the current list, so a.pdf must not be
    // reported.
    on_disk_event(host,
                  WatchEvent{WatchEventKind::created, {}, {}, {at("docs/a.pdf"), at("docs/b.pdf")}, false});
    EXPECT_EQ(windows.emitted, std::vector{nlohmann::json{at("docs/b.pdf")}});
    // A window that closed is dropped at the next reconfiguration, whoever makes it.
    ASSERT_TRUE(watch_disk_paths(host, "main-2", {at("docs/c.pdf")}));
    windows.labels = {"main-2"};
    // The list is the same as before; what changes is that "main" is no longer open, so its entry
    // for b.pdf goes.
    ASSERT_TRUE(watch_disk_paths(host, "main-2", {at("docs/c.pdf")}));
    std::lock_guard lock(WATCH_REGISTRY().mutex);
    EXPECT_EQ(WATCH_REGISTRY().paths_by_label.size(), 1U);
    EXPECT_TRUE(WATCH_REGISTRY().paths_by_label.contains("main-2"));
}

TEST_F(DiskWatching, UnwatchablePathsAndMissingFoldersAreLoggedAtEveryReconfiguration) {
    write_text_file(at("docs/a.pdf"), "x");
    // The first three have no usable folder and file name: a bare relative name, the root, and a
    // path ending in "..". The fourth is well formed, but its folder doesn't exist.
    const std::vector<std::string> requested{"a.pdf", "/", at("docs/.."), at("missing/a.pdf"),
                                             at("docs/a.pdf")};
    ASSERT_TRUE(watch_disk_paths(host, "main", requested));
    // Adds no new folder, yet repeats the whole round. Two folders were wanted and only docs was
    // registered, so the sizes differ and a new watcher is built.
    ASSERT_TRUE(watch_disk_paths(host, "main-2", {at("docs/a.pdf")}));
    // The plan's complaints come first, in the order of the request, then the folder that failed,
    // then the count of folders that succeeded.
    const std::vector<std::string> one_round{
        "⚠️ Not a watchable file path: a.pdf",
        "⚠️ Not a watchable file path: /",
        "⚠️ Not a watchable file path: " + at("docs/.."),
        "⚠️ Could not watch " + at("missing") + ": No such file or directory (os error 2)",
        "👀 Watching 1 folder(s) for disk changes",
    };
    std::vector<std::string> two_rounds = one_round;
    two_rounds.insert(two_rounds.end(), one_round.begin(), one_round.end());
    EXPECT_EQ(log_messages(), two_rounds);

    // The folder that could not be watched keeps its lookup entry and is tried again.
    on_disk_event(host, WatchEvent{WatchEventKind::created, {}, {}, {at("missing/a.pdf")}, false});
    EXPECT_EQ(windows.emitted, std::vector{nlohmann::json{at("missing/a.pdf")}});
}

TEST_F(DiskWatching, OverflowReportsEveryWatchedPathOnce) {
    for (const char* name : {"docs/a.pdf", "docs/b.pdf", "other/c.pdf"}) write_text_file(at(name), "x");
    ASSERT_TRUE(watch_disk_paths(host, "main", {at("docs/a.pdf"), at("docs/b.pdf"), at("docs/a.pdf")}));
    ASSERT_TRUE(watch_disk_paths(host, "main-2", {at("other/c.pdf"), at("docs/a.pdf")}));
    // Only the rescan flag is set: the kind is `other` and there are no paths, so the report must
    // come from the lookup alone.
    WatchEvent overflow{WatchEventKind::other, {}, {}, {}, true};
    on_disk_event(host, overflow);
    ASSERT_EQ(windows.emitted.size(), 1U);
    auto reported = windows.emitted[0].get<std::vector<std::string>>();
    // Sorted because the order of the report is not what is tested. The file a.pdf was requested
    // three times and must appear once.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, (std::vector{at("docs/a.pdf"), at("docs/b.pdf"), at("other/c.pdf")}));
}

TEST_F(DiskWatching, NotificationsAreMatchedUnderEverySpellingOfTheFile) {
    write_text_file(at("real/target.pdf"), "x");
    fs::create_directory_symlink(at("real"), at("alias"));
    fs::create_symlink(at("real/target.pdf"), at("real/shortcut.pdf"));
    write_text_file(at("real/sub/inner.pdf"), "x");
    write_text_file(at("real/top.pdf"), "x");
    // This one file has three spellings: alias/shortcut.pdf as requested, real/shortcut.pdf with
    // the folder link resolved, and real/target.pdf with both links resolved. An event under any
    // of them must report the first.
    const std::string via_alias = at("alias/shortcut.pdf");
    ASSERT_TRUE(watch_disk_paths(host, "main", {via_alias, at("real/sub/inner.pdf"), at("real/top.pdf")}));

    struct Case {
        const char* what;
        WatchEvent event;
        std::vector<std::string> expected;
    };
    // The event fields are kind, modify kind, remove kind, paths and rescan. In the last case
    // real/sub holds a requested file and the event is a rename, but the folder is still on disk,
    // so nothing is reported.
    const Case cases[] = {
        {"as written", {WatchEventKind::modified, ModifyKind::data, {}, {via_alias}, false}, {via_alias}},
        {"under the resolved folder",
         {WatchEventKind::modified, ModifyKind::data, {}, {at("real/shortcut.pdf")}, false},
         {via_alias}},
        {"by the name stored on disk",
         {WatchEventKind::removed, {}, RemoveKind::file, {at("real/target.pdf")}, false},
         {via_alias}},
        {"accessed", {WatchEventKind::accessed, {}, {}, {via_alias}, false}, {}},
        {"other", {WatchEventKind::other, {}, {}, {via_alias}, false}, {}},
        {"unspecified", {WatchEventKind::unspecified, {}, {}, {via_alias}, false}, {}},
        {"an unrelated file", {WatchEventKind::created, {}, {}, {at("real/else.pdf")}, false}, {}},
        {"a folder still in place",
         {WatchEventKind::modified, ModifyKind::name, {}, {at("real/sub")}, false},
         {}},
    };
    for (const auto& c : cases) {
        windows.emitted.clear();
        on_disk_event(host, c.event);
        if (c.expected.empty()) {
            // An empty report must cause no emission at all, not an emission of an empty list.
            EXPECT_TRUE(windows.emitted.empty()) << c.what;
        } else {
            EXPECT_EQ(windows.emitted, std::vector{nlohmann::json(c.expected)}) << c.what;
        }
    }
}

TEST_F(DiskWatching, RenamingAWatchedFolderReportsTheFilesInIt) {
    write_text_file(at("docs/top.pdf"), "x");
    write_text_file(at("docs/sub/inner.pdf"), "x");
    write_text_file(at("docs/marker.pdf"), "x");
    ASSERT_TRUE(watch_disk_paths(host, "main", {at("docs/top.pdf"), at("docs/sub/inner.pdf")}));
    ASSERT_TRUE(watch_disk_paths(host, "main-2", {at("docs/marker.pdf")}));
    // The file inside is not touched itself; it is reported because its folder no longer exists
    // under the old name. The file top.pdf stays where it is and must not appear.
    fs::rename(at("docs/sub"), at("docs/renamed"));
    write_text_file(at("docs/marker.pdf"), "y");
    EXPECT_EQ(windows.emissions_before(at("docs/marker.pdf")),
              std::vector{nlohmann::json{at("docs/sub/inner.pdf")}});

    // A removed folder on a volume that cannot be reached is not taken for gone.
    const std::string cut_off = at("docs/top.pdf/sub");
    // Succeeds even though this folder can't be watched, since such a failure is only logged.
    ASSERT_TRUE(watch_disk_paths(host, "main", {cut_off + "/inner.pdf"}));
    on_disk_event(host, WatchEvent{WatchEventKind::removed, {}, RemoveKind::folder, {cut_off}, false});
    // Both removal kinds pass the event filter, so it is the look at the disk that must hold the
    // report back.
    on_disk_event(host, WatchEvent{WatchEventKind::removed, {}, RemoveKind::unspecified, {cut_off}, false});
    EXPECT_TRUE(windows.emitted.empty());
}

TEST_F(DiskWatching, WatcherAndEmissionFailuresAreLogged) {
    write_text_file(at("docs/a.pdf"), "x");
    ASSERT_TRUE(watch_disk_paths(host, "main", {at("docs/a.pdf")}));
    // An error result is logged and ends the handler before any matching, so it emits nothing.
    on_disk_event(host, std::unexpected(std::string("Too many open files (os error 24)")));
    windows.emit_error = "window layer gone";
    on_disk_event(host, WatchEvent{WatchEventKind::created, {}, {}, {at("docs/a.pdf")}, false});
    auto messages = log_messages();
    // Entry 0 is the line from starting the watcher; the two failures follow in the order they
    // were caused.
    ASSERT_EQ(messages.size(), 3U);
    EXPECT_EQ(messages[1], "⚠️ File watcher error: Too many open files (os error 24)");
    EXPECT_EQ(messages[2], "⚠️ Failed to emit disk change event: window layer gone");
}

}  // namespace
}  // namespace vq::app::commands::files
