// The application's windows for real, under the virtual display: the navigation guard in a web view,
// file hand-over to windows, the run-event handler and the disk watcher's event to several windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/commands/files/disk_watch.h"
#include "app/commands/files/opened_files.h"
#include "app/live_app_test_support.h"
#include "app/utils/logging.h"

namespace vq::app {
namespace {

using nlohmann::json;
using testing::LiveApp;

// The tests share one running application through LiveApp::get(), so whatever a test leaves behind
// reaches the next one. Each test therefore closes the windows it opened. A page records events
// only after listen(), and received() hands them over.
class LiveWindowsTest : public ::testing::Test {
  protected:
    // A fatal assertion here keeps the test body from running on an application that failed to
    // start. The opened-files list is emptied because it outlives a test.
    void SetUp() override {
        ASSERT_EQ(live_.failure(), "");
        commands::files::clear_opened_files();
    }

    // Starts collecting the event in the window's page.
    void listen(const std::string& label, const std::string& event) {
        // Dumping the name through JSON gives a quoted, escaped JavaScript string. The script
        // awaits listenTo, so the listener is in place before the test triggers the event.
        auto id = live_.driver().run(label, "return await window.listenTo(" + json(event).dump() + ");");
        ASSERT_TRUE(id.has_value()) << id.error();
    }

    // The names and payloads of the events the window's page has received, and forgets them.
    json received(const std::string& label) {
        live_.driver().settle();
        // Reading and emptying happen in one script, so no event can slip in between and the next
        // call reports only what came later.
        auto events = live_.driver().run(label,
                                         "const seen = window.received.map(e => [e.event, e.payload]); "
                                         "window.received = []; return seen;");
        // A failed call becomes a JSON string, which equals no expected event list, so the
        // comparison fails and prints the reason.
        if (!events) return json("no answer: " + events.error());
        return *events;
    }

    static std::size_t log_lines_ending_with(const std::string& text) {
        auto lines = recent_log_lines();
        return static_cast<std::size_t>(
            std::ranges::count_if(lines, [&](const std::string& line) { return line.ends_with(text); }));
    }

    LiveApp& live_ = LiveApp::get();
};

TEST_F(LiveWindowsTest, NavigationAwayFromTheApplicationIsRefusedAndLoggedOnce) {
    const auto before = live_.handle().window("main")->url();
    ASSERT_TRUE(before.has_value());
    const std::string target = "https://example.org/elsewhere";
    const auto logged_before = log_lines_ending_with("🚫 Blocked webview navigation to: " + target);

    auto moved = live_.driver().run("main", "window.location.href = " + json(target).dump() + "; return 1;");
    ASSERT_TRUE(moved.has_value()) << moved.error();
    // The wait leaves time for a navigation that was wrongly let through to show up in the URL.
    live_.driver().settle(std::chrono::milliseconds(500));

    EXPECT_EQ(live_.handle().window("main")->url(), before);
    EXPECT_EQ(log_lines_ending_with("🚫 Blocked webview navigation to: " + target), logged_before + 1);
    // An answer with the original title shows that the page is still loaded and runs scripts.
    EXPECT_EQ(live_.driver().run("main", "return document.title;").value_or(""), "bridge test");
}

TEST_F(LiveWindowsTest, DeliveredFilesReachTheirWindowOrEveryWindow) {
    ASSERT_TRUE(live_.open_window("main-40"));
    listen("main", "files-changed");
    listen("main-40", "files-changed");

    commands::files::deliver_files_to_window(live_.handle(), "main-40", {"/tmp/one.pdf"});
    // The payload is null: the page learns only that files are waiting, and the paths come out of
    // pop_opened_files().
    EXPECT_EQ(received("main-40"), json::parse(R"([["files-changed", null]])"));
    EXPECT_EQ(received("main"), json::array());

    // No window main-99 was opened, so the delivery goes to every window, and main and main-40 get
    // one event each for the two paths.
    commands::files::deliver_files_to_window(live_.handle(), "main-99", {"/tmp/two.pdf", "/tmp/one.pdf"});
    EXPECT_EQ(received("main-40"), json::parse(R"([["files-changed", null]])"));
    EXPECT_EQ(received("main"), json::parse(R"([["files-changed", null]])"));

    // Both deliveries add to one list, in order and with duplicates kept: one.pdf, then two.pdf
    // and one.pdf again.
    EXPECT_EQ(commands::files::pop_opened_files(),
              (std::vector<std::string>{"/tmp/one.pdf", "/tmp/two.pdf", "/tmp/one.pdf"}));
    live_.close_window("main-40");
}

TEST_F(LiveWindowsTest, WindowsAreBuiltOncePerLabelAndTargetedByFocusOrMain) {
    auto again = commands::window::build_main_window(live_.handle());
    ASSERT_FALSE(again.has_value());
    EXPECT_FALSE(again.error().empty());

    ASSERT_TRUE(live_.open_window("main-41"));
    auto target = commands::window::target_window_label(live_.handle());
    ASSERT_TRUE(target.has_value());
    // A focused window wins; without one, the main window is chosen.
    auto focused = [&](const std::string& label) {
        auto window = live_.handle().window(label);
        return window && window->is_focused().value_or(false);
    };
    if (*target != "main") {
        EXPECT_TRUE(focused(*target)) << *target;
    } else {
        // Only one case fails here: main was chosen although main-41 has the focus and main does
        // not. No focus at all is accepted.
        EXPECT_TRUE(focused("main") || !focused("main-41"));
    }
    live_.close_window("main-41");
}

TEST_F(LiveWindowsTest, FilesDroppedOnAFurtherWindowAreDeliveredThere) {
    ASSERT_TRUE(live_.open_window("main-42"));
    listen("main-42", "files-changed");

    fw::RunEvent drop = fw::DragDrop{"main-42", {"/tmp/a \"b\".pdf", "/tmp/c\\d.pdf", "/tmp/bad\xff.pdf"}};
    auto handle = live_.handle();
    on_run_event(handle, drop);

    // The log escapes the paths, so the bad byte appears as the four characters \xff. The exact
    // count of one needs a label that no earlier drop of these files has used.
    EXPECT_EQ(
        log_lines_ending_with(
            R"(📂 Files dropped on window 'main-42': ["/tmp/a \"b\".pdf", "/tmp/c\\d.pdf", "/tmp/bad\xff.pdf"])"),
        1u);
    EXPECT_EQ(received("main-42"), json::parse(R"([["files-changed", null]])"));
    // The path that is not text is left out, while the readable ones from the same drop still
    // arrive.
    EXPECT_EQ(commands::files::pop_opened_files(),
              (std::vector<std::string>{"/tmp/a \"b\".pdf", "/tmp/c\\d.pdf"}));

    // Only paths that are not text: logged, nothing delivered.
    fw::RunEvent unreadable = fw::DragDrop{"main-42", {"/tmp/\xfe"}};
    on_run_event(handle, unreadable);
    EXPECT_EQ(received("main-42"), json::array());
    EXPECT_EQ(commands::files::pop_opened_files(), std::vector<std::string>{});
    live_.close_window("main-42");
}

TEST_F(LiveWindowsTest, ClosingAWindowOnTheApplicationsPageLeavesItToCloseNormally) {
    ASSERT_TRUE(live_.open_window("main-43"));
    const auto off_app_before =
        log_lines_ending_with("🚨 Webview 'main-43' is off-app, destroying window directly");
    ASSERT_TRUE(live_.handle().window("main-43")->close());
    // The loop runs until the label is gone or ten seconds pass; the check below then decides.
    live_.app().run_until([&] { return !live_.handle().window("main-43"); }, std::chrono::seconds(10));
    EXPECT_FALSE(live_.handle().window("main-43").has_value());
    EXPECT_EQ(log_lines_ending_with("🚨 Webview 'main-43' is off-app, destroying window directly"),
              off_app_before);
    // This message names no window, so closes in other tests can add to it; hence at least one.
    EXPECT_GE(log_lines_ending_with("🔄 Window close requested (will cleanup on actual exit)..."), 1u);
}

TEST_F(LiveWindowsTest, DiskChangesReachEveryWindowAndADestroyedWindowsWatchesGo) {
    vq::testing::TempDir folder;
    const auto watched = (folder.path() / "watched.pdf").string();
    vq::testing::write_text_file(watched, "one");
    ASSERT_TRUE(live_.open_window("main-44"));
    listen("main", "disk-files-changed");
    listen("main-44", "disk-files-changed");

    // Both windows watch the file, through their own calls of the command.
    for (const char* label : {"main", "main-44"}) {
        // Invoked from inside each page, so that the watch is registered under that window's
        // label.
        auto answer = live_.driver().run(
            label, "return await window.__TAURI_INTERNALS__.invoke('watch_disk_paths', {paths: [" +
                       json(watched).dump() + "]});");
        ASSERT_TRUE(answer.has_value()) << answer.error();
        EXPECT_EQ(*answer, nullptr);
    }
    vq::testing::write_text_file(watched, "two");
    const json expected = json::array({json::array({"disk-files-changed", json::array({watched})})});
    live_.app().run_until(
        [&] {
            // The length is polled without emptying the list, so received() below still finds the
            // event. No answer counts as zero and the wait goes on.
            auto seen = live_.driver().run("main-44", "return window.received.length;");
            return seen.value_or(0) != 0;
        },
        std::chrono::seconds(10));
    auto in_main = received("main");
    auto in_other = received("main-44");
    ASSERT_FALSE(in_main.empty());
    EXPECT_EQ(in_main[0], expected[0]);
    ASSERT_FALSE(in_other.empty());
    EXPECT_EQ(in_other[0], expected[0]);

    live_.close_window("main-44");
    {
        auto& registry = commands::files::WATCH_REGISTRY();
        // The block ends this lock before the page calls unwatch_disk_paths below.
        std::lock_guard lock(registry.mutex);
        EXPECT_FALSE(registry.paths_by_label.contains("main-44"));
        EXPECT_TRUE(registry.paths_by_label.contains("main"));
    }
    auto answer =
        live_.driver().run("main", "return await window.__TAURI_INTERNALS__.invoke('unwatch_disk_paths');");
    EXPECT_TRUE(answer.has_value());
}

}  // namespace
}  // namespace vq::app
