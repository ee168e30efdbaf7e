/*
 * Tests the opening of further windows against a fake window layer that has a real second thread
 * as its main loop. Each command hands its task to that thread and waits, while the fake records
 * the builds, remembered paths and emits it is asked for. The tests then compare the answer, the
 * recorded calls in order, the log lines and the file ids left in the process-wide store. The
 * window counter is shared by the whole process, so expected labels are worked out from its
 * current value just before a call.
 */
#include "app/commands/window/further_windows.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <thread>

#include "app/commands/files/window_files.h"
#include "app/utils/logging.h"
#include "test_support.h"

namespace vq::app::commands::window {
namespace {

using files::pop_window_file_ids;
using files::WINDOW_FILE_IDS;
using vq::testing::ScopedEnv;
using vq::testing::TempDir;
using vq::testing::write_text_file;

// A main thread with its own task queue, and a record of what the window layer was asked to do.
class FakeWindowLayer {
  public:
    // The three fates of a handed-over task: executed, turned away with an error at once, or
    // accepted and later destroyed without being executed.
    enum class HandOver { run, refuse, drop };

    FakeWindowLayer() : main_([this] { loop(); }) {}
    ~FakeWindowLayer() {
        {
            // The flag changes under the mutex, so the loop cannot test it, miss the notification
            // and then sleep for ever, which would hang the join.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        main_.join();
    }

    WindowHost host() {
        WindowHost host;
        host.run_on_main_thread = [this](std::function<void()> task) -> std::expected<void, std::string> {
            std::lock_guard lock(mutex_);
            if (hand_over == HandOver::refuse) return std::unexpected("event loop closed");
            // A dropped task is queued like any other and the hand-over still answers success;
            // only the flag stored beside it differs.
            queue_.push_back({std::move(task), hand_over == HandOver::run});
            wake_.notify_all();
            return {};
        };
        host.build_app_window = [this](const std::string& label,
                                       const std::string& page) -> std::expected<void, std::string> {
            // The marker makes the exact comparison of recorded calls fail when a window is built
            // from the wrong thread.
            record("build " + label + " " + page + (on_main_thread() ? "" : " OFF THE MAIN THREAD"));
            if (build_error) return std::unexpected(*build_error);
            return {};
        };
        host.remember_opened_file = [this](const std::string& path) {
            record("remember " + path + (on_main_thread() ? "" : " OFF THE MAIN THREAD"));
        };
        host.emit_to = [this](const std::string& label, const std::string& event,
                              const nlohmann::json& payload) -> std::expected<void, std::string> {
            // Recorded before the error is answered, so an emit that fails still shows up in the
            // calls. A null payload is written as "null".
            record("emit " + event + " to " + label + " " + payload.dump());
            if (emit_error) return std::unexpected("no such window");
            return {};
        };
        return host;
    }

    std::vector<std::string> take_calls() {
        std::lock_guard lock(mutex_);
        // Empties the record as it reads it, so a later check sees only the calls made since this
        // one.
        return std::exchange(calls_, {});
    }

    HandOver hand_over = HandOver::run;
    // Tests change these settings between commands. The fake main thread reads this one and the
    // next; a value written before a hand-over is visible there because both sides take the
    // queue's mutex.
    std::optional<std::string> build_error;
    bool emit_error = false;

  private:
    struct Task {
        std::function<void()> body;
        bool run;
    };

    bool on_main_thread() const { return std::this_thread::get_id() == main_.get_id(); }
    void record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    void loop() {
        for (;;) {
            // Declared inside the loop so that a dropped task dies at the end of its own round.
            // That destroys the promise it holds and wakes the waiting caller with a broken
            // channel; a variable kept across rounds would leave the caller waiting.
            Task task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                // Stopping alone does not end the loop: tasks still queued are taken first, and
                // the thread returns once the queue is empty.
                if (queue_.empty()) return;
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            // Called without the lock, because the task's own calls into the fake lock the same
            // mutex to record themselves.
            if (task.run) task.body();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    std::vector<std::string> calls_;
    bool stopping_ = false;
    // Must stay the last member: members are initialised in declaration order, and the thread uses
    // the mutex, queue and stop flag as soon as it starts.
    std::thread main_;
};

std::vector<std::string> log_messages() {
    std::vector<std::string> messages;
    // Cuts each line after its first ": ", so a message that itself contains ": " stays whole. The
    // ring is cleared afterwards, so each call returns only the messages logged since the last
    // one.
    for (const auto& line : recent_log_lines()) messages.push_back(line.substr(line.find(": ") + 2));
    std::lock_guard lock(LOG_RING().mutex);
    LOG_RING().lines.clear();
    return messages;
}

// Predicts a label without taking its number. With the counter at 5, the default gives "main-5",
// and -1 gives "main-4", the label taken last.
std::string next_label(int ahead = 0) {
    return "main-" + std::to_string(NEXT_WINDOW_NUMBER().load() + ahead);
}

class FurtherWindows : public ::testing::Test {
  protected:
    // Discards messages left by earlier tests in the same process, since the tests compare the
    // complete log.
    void SetUp() override { log_messages(); }
    TempDir temp;
    ScopedEnv appdata{"APPDATA", temp.path().string()};
    FakeWindowLayer layer;
    // Its callbacks point into the layer, so it is declared after the layer and destroyed before
    // it.
    WindowHost host = layer.host();
};

// Numbers in order: 2 opens a window, 3 is lost to the failed build, 4 opens one, the refused path
// command takes none, the refused id command uses up 5, and the last window gets 6.
TEST_F(FurtherWindows, NumbersStartAtTwoInEveryProcessAndAreNeverGivenBack) {
    // This style runs the test binary again for the child, which then builds a fixture with a live
    // loop thread. A plain fork copies only the calling thread, so the first command would wait
    // for ever.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A child process of its own, so that no other test has taken a number yet.
    EXPECT_EXIT(
        {
            std::vector<std::string> answers;
            auto note = [&](const std::expected<std::string, std::string>& r) {
                answers.push_back(r ? *r : "error: " + r.error());
            };
            bool no_map_before = (pop_window_file_ids("main").empty() && !WINDOW_FILE_IDS().ids_by_label);
            note(open_in_new_window(host, {}));
            layer.build_error = "no display";
            note(open_files_in_new_window(host, {"id"}));
            layer.build_error.reset();
            note(open_files_in_new_window(host, {}));
            layer.hand_over = FakeWindowLayer::HandOver::refuse;
            note(open_in_new_window(host, {}));        // refused before a number is taken
            note(open_files_in_new_window(host, {}));  // takes its number before the hand-over
            layer.hand_over = FakeWindowLayer::HandOver::run;
            note(open_in_new_window(host, {}));
            std::string joined = no_map_before ? "no map;" : "map;";
            for (const auto& a : answers) joined += " " + a;
            std::fprintf(stderr, "%s\n", joined.c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "no map; main-2 error: no display main-4 error: event loop closed error: event loop closed main-6");
}

TEST_F(FurtherWindows, OpenInNewWindowStoresTheExistingPathsBeforeTheWindowExists) {
    write_text_file(temp.path() / "b.pdf", "x");
    const std::string missing = (temp.path() / "missing.pdf").string();
    const std::string present = (temp.path() / "b.pdf").string();
    // Worked out before the command, which moves the counter on.
    const std::string label = next_label();

    auto answer = open_in_new_window(host, {missing, present});
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, label);
    // The order matters: the path is stored before the build, and the event comes last, when the
    // window it addresses exists.
    EXPECT_EQ(layer.take_calls(), (std::vector<std::string>{"remember " + present, "build " + label + " /",
                                                            "emit files-changed to " + label + " null"}));
    EXPECT_EQ(log_messages(), (std::vector<std::string>{
                                  "⚠️ Ignoring non-existent path for new window: " + missing,
                                  "🪟 Spawned new window '" + label + "' with 1 initial file(s)",
                              }));
}

TEST_F(FurtherWindows, OpenInNewWindowWithoutPathsSendsNoEvent) {
    const std::string label = next_label();
    // The only path is filtered out, so the window still opens but has no files to be told about.
    // The first of the two messages is the one about the ignored path.
    ASSERT_EQ(open_in_new_window(host, {(temp.path() / "none.pdf").string()}), label);
    EXPECT_EQ(layer.take_calls(), std::vector<std::string>{"build " + label + " /"});
    auto messages = log_messages();
    ASSERT_EQ(messages.size(), 2U);
    EXPECT_EQ(messages[1], "🪟 Spawned new window '" + label + "' with 0 initial file(s)");
}

TEST_F(FurtherWindows, BuilderFailureIsAnsweredAndTheStoredPathsStay) {
    write_text_file(temp.path() / "a.pdf", "x");
    const std::string path = (temp.path() / "a.pdf").string();
    layer.build_error = "Failed to create window";
    const std::string label = next_label();

    auto opened = open_in_new_window(host, {path});
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), "Failed to create window");
    // The path was remembered before the build failed, and no later call takes it back.
    EXPECT_EQ(layer.take_calls(), (std::vector<std::string>{"remember " + path, "build " + label + " /"}));
    EXPECT_EQ(log_messages(), std::vector<std::string>{"❌ Failed to spawn new window '" + label +
                                                       "': Failed to create window"});

    auto stored = open_files_in_new_window(host, {"id-1"});
    ASSERT_FALSE(stored);
    EXPECT_EQ(stored.error(), "Failed to create window");
    // Unlike the path command, the id command answers a failed build without logging it.
    EXPECT_TRUE(log_messages().empty());
    // The failed call used the number just before the current one. Ids are stored only after a
    // successful build, so nothing waits under that label.
    EXPECT_TRUE(pop_window_file_ids(next_label(-1)).empty());
}

TEST_F(FurtherWindows, EachWindowTakesItsOwnIdsOnce) {
    const std::string first = next_label();
    // The repeated id is deliberate: the list is kept as given, with its duplicates and order.
    ASSERT_EQ(open_files_in_new_window(host, {"a", "b", "a"}), first);
    const std::string second = next_label();
    layer.emit_error = true;  // an event that cannot be sent changes nothing
    ASSERT_EQ(open_files_in_new_window(host, {"c"}), second);
    EXPECT_EQ(layer.take_calls(),
              (std::vector<std::string>{
                  "build " + first + " /", "emit window-files-ready to " + first + " null",
                  "build " + second + " /", "emit window-files-ready to " + second + " null"}));

    // Popping the second window before the first shows that ids belong to a label and not to a
    // queue. A label without ids, or one already popped, answers an empty list and adds no log
    // line.
    EXPECT_EQ(pop_window_file_ids("main"), std::vector<std::string>{});
    EXPECT_EQ(pop_window_file_ids(second), std::vector<std::string>{"c"});
    EXPECT_EQ(pop_window_file_ids(first), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(pop_window_file_ids(first), std::vector<std::string>{});
    EXPECT_EQ(log_messages(), (std::vector<std::string>{
                                  "🪟 Spawned new window '" + first + "' for 3 stored file(s)",
                                  "🪟 Spawned new window '" + second + "' for 1 stored file(s)",
                                  "📂 Returning 1 stored file id(s) for window '" + second + "'",
                                  "📂 Returning 3 stored file id(s) for window '" + first + "'",
                              }));
}

TEST_F(FurtherWindows, EmptyIdListStillSendsWindowFilesReady) {
    const std::string label = next_label();
    ASSERT_EQ(open_files_in_new_window(host, {}), label);
    // The path command sends no event for an empty list, but this one does.
    EXPECT_EQ(
        layer.take_calls(),
        (std::vector<std::string>{"build " + label + " /", "emit window-files-ready to " + label + " null"}));
    {
        // The braces release the mutex before the pop below changes the same map.
        std::lock_guard lock(WINDOW_FILE_IDS().mutex);
        ASSERT_TRUE(WINDOW_FILE_IDS().ids_by_label.has_value());
        EXPECT_TRUE(WINDOW_FILE_IDS().ids_by_label->contains(label));
    }
    EXPECT_EQ(pop_window_file_ids(label), std::vector<std::string>{});
    std::lock_guard lock(WINDOW_FILE_IDS().mutex);
    // Popping removes the entry even though its list was empty.
    EXPECT_FALSE(WINDOW_FILE_IDS().ids_by_label->contains(label));
    EXPECT_EQ(log_messages(),
              std::vector<std::string>{"🪟 Spawned new window '" + label + "' for 0 stored file(s)"});
}

TEST_F(FurtherWindows, HandOverFailuresAreAnsweredWithTheirTexts) {
    struct Case {
        FakeWindowLayer::HandOver hand_over;
        std::string expected;
    };
    for (const auto& c : {Case{FakeWindowLayer::HandOver::refuse, "event loop closed"},
                          Case{FakeWindowLayer::HandOver::drop, "channel closed"}}) {
        layer.hand_over = c.hand_over;
        // Both commands have finished before the loop body starts. When refused they answer the
        // hand-over's text; when dropped, the broken promise becomes "channel closed".
        for (auto answer : {open_in_new_window(host, {}), open_files_in_new_window(host, {"x"})}) {
            ASSERT_FALSE(answer);
            EXPECT_EQ(answer.error(), c.expected);
        }
    }
    // Neither failure leaves a trace in the window layer or the log, although each id command has
    // used up a number.
    EXPECT_TRUE(layer.take_calls().empty());
    EXPECT_TRUE(log_messages().empty());
}

}  // namespace
}  // namespace vq::app::commands::window
