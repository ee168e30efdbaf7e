/*
 * Drives the real GTK message box and file pickers on a display, with the test thread acting as
 * the GTK main thread. Each test calls a show function and then pumps the main loop until the
 * dialog appears or its callback has run, because nothing is built before the queued work is
 * dispatched. The dialogs are answered by a sent response, by their default button or by the
 * auto-close variable.
 */
#include "framework/plugins/dialog/dialog.h"

#include <gtest/gtest.h>

#include <thread>

#include "framework/plugins/gtk_test_support.h"
#include "test_support.h"

namespace vq::fw::dialog {
namespace {

using vq::fw::testing::pump_until;

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display (xvfb-run)"; }

    // A file chooser ignores a bare accept response; the user's Enter activates
    // its default button, which the chooser lets through.
    static void press_accept(GtkWidget* picker) {
        ASSERT_TRUE(gtk_window_activate_default(GTK_WINDOW(picker)));
    }

    // The one visible dialog of the given type, once it has been shown.
    template <typename Predicate>
    static GtkWidget* wait_for_toplevel(Predicate matches) {
        // Stays null if the pump stops before a match shows up, so callers assert on the result.
        GtkWidget* found = nullptr;
        pump_until([&] {
            GList* toplevels = gtk_window_list_toplevels();
            for (GList* item = toplevels; item != nullptr; item = item->next) {
                auto* widget = GTK_WIDGET(item->data);
                if (gtk_widget_get_visible(widget) && matches(widget)) found = widget;
            }
            // Frees the list only: the widgets in it still belong to GTK.
            g_list_free(toplevels);
            return found != nullptr;
        });
        return found;
    }
};

TEST_F(DialogTest, MessageBoxShowsKindTitleAndTextAndCallsBackOnceClosed) {
    struct Case {
        MessageKind kind;
        GtkMessageType type;
    };
    const Case cases[] = {{MessageKind::info, GTK_MESSAGE_INFO},
                          {MessageKind::warning, GTK_MESSAGE_WARNING},
                          {MessageKind::error, GTK_MESSAGE_ERROR}};
    for (const auto& c : cases) {
        int closed = 0;
        std::thread::id callback_thread;
        // The percent signs and the blank line must come through unchanged, which they would not
        // if the text were used as a printf format.
        show_message_box(nullptr, "Vasten Quire — managed settings error",
                         "100% literal %s\n\nsecond paragraph", c.kind, [&] {
                             ++closed;
                             callback_thread = std::this_thread::get_id();
                         });
        EXPECT_EQ(closed, 0) << "showing never waits for the user";
        GtkWidget* box = wait_for_toplevel([](GtkWidget* w) { return GTK_IS_MESSAGE_DIALOG(w); });
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), "Vasten Quire — managed settings error");
        GtkMessageType type{};
        gchar* text = nullptr;
        g_object_get(box, "message-type", &type, "text", &text, nullptr);
        EXPECT_EQ(type, c.type);
        EXPECT_STREQ(text, "100% literal %s\n\nsecond paragraph");
        g_free(text);

        gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
        ASSERT_TRUE(pump_until([&] { return closed > 0; }));
        // Runs whatever is still queued, so that a second callback would be counted before the
        // check for exactly one.
        vq::fw::testing::pump_pending();
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(callback_thread, std::this_thread::get_id());
        EXPECT_FALSE(gtk_widget_get_visible(box));
    }
}

TEST_F(DialogTest, BoxAskedForFromAnotherThreadIsShownOnTheMainThread) {
    // Zero closes the box on the first timer run, so no one has to answer it.
    vq::testing::ScopedEnv auto_close(kAutoCloseEnv, "0");
    std::thread::id callback_thread;
    bool closed = false;
    std::thread worker([&] {
        show_message_box(nullptr, "t", "x", MessageKind::warning, [&] {
            callback_thread = std::this_thread::get_id();
            closed = true;
        });
    });
    // The main thread is blocked in join and pumps nothing, so the worker can finish only if
    // show_message_box returns without waiting for the dialog.
    worker.join();
    ASSERT_TRUE(pump_until([&] { return closed; }));
    EXPECT_EQ(callback_thread, std::this_thread::get_id());
}

TEST_F(DialogTest, AutoCloseSeamDismissesEveryKindOfDialog) {
    vq::testing::ScopedEnv auto_close(kAutoCloseEnv, "5");
    bool box_closed = false;
    // The outer optional tells whether the callback ran, the inner one whether something was
    // chosen; with one level, a cancelled picker would look like one that never answered.
    std::optional<std::optional<std::vector<std::filesystem::path>>> opened;
    std::optional<std::optional<std::filesystem::path>> saved;
    show_message_box(nullptr, "t", "x", MessageKind::info, [&] { box_closed = true; });
    show_open_dialog(nullptr, {.title = "Open", .filters = {}, .default_path = {}},
                     [&](auto result) { opened = std::move(result); });
    show_save_dialog(nullptr, {.title = "Save", .filters = {}, .default_path = {}},
                     [&](auto result) { saved = std::move(result); });
    // Here opened and saved test the outer level; the checks below look at the inner level, which
    // must be empty after a cancel.
    ASSERT_TRUE(pump_until([&] { return box_closed && opened && saved; }));
    EXPECT_FALSE(*opened);
    EXPECT_FALSE(*saved);
}

TEST_F(DialogTest, OpenPickerAnswersTheChosenFiles) {
    vq::testing::TempDir dir;
    // The upper-case extension, set against the lower-case filter "pdf", exercises the any-case
    // pattern.
    vq::testing::write_text_file(dir.path() / "a.PDF", "%PDF");
    std::optional<std::optional<std::vector<std::filesystem::path>>> opened;
    show_open_dialog(
        nullptr, {.title = "Open PDF", .filters = {{"PDF", {"pdf"}}}, .default_path = dir.path() / "a.PDF"},
        [&](auto result) { opened = std::move(result); });
    GtkWidget* picker = wait_for_toplevel([](GtkWidget* w) { return GTK_IS_FILE_CHOOSER_DIALOG(w); });
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(gtk_file_chooser_get_action(GTK_FILE_CHOOSER(picker)), GTK_FILE_CHOOSER_ACTION_OPEN);
    // Only the display name is filled in, and the first field says so. Pattern rules match on that
    // name, where [pP][dD][fF] accepts PDF.
    GtkFileFilterInfo info{GTK_FILE_FILTER_DISPLAY_NAME, nullptr, nullptr, "a.PDF", nullptr};
    EXPECT_TRUE(gtk_file_filter_filter(gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(picker)), &info))
        << "extension filters ignore letter case";
    ASSERT_TRUE(gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(picker), (dir.path() / "a.PDF").c_str()));
    // The chooser reads its folder in the background and applies the selection once
    // it has; accepting before that accepts nothing, which a loaded machine exposes.
    ASSERT_TRUE(pump_until([&] {
        // Each call returns a new string, so it is freed on every pass; it is null while nothing
        // is selected.
        gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(picker));
        const bool ready = chosen != nullptr && dir.path() / "a.PDF" == std::filesystem::path(chosen);
        g_free(chosen);
        return ready;
    }));
    press_accept(picker);
    ASSERT_TRUE(pump_until([&] { return opened.has_value(); }));
    ASSERT_TRUE(*opened);
    // Even with multiple off the callback gets a vector, here with one path.
    EXPECT_EQ(**opened, (std::vector<std::filesystem::path>{dir.path() / "a.PDF"}));
}

TEST_F(DialogTest, SavePickerSuggestsTheDefaultNameAndAnswersThePath) {
    vq::testing::TempDir dir;
    std::optional<std::optional<std::filesystem::path>> saved;
    // The file does not exist in the fresh folder, so the name can only come from the suggestion,
    // and no overwrite question gets in the way of accepting.
    show_save_dialog(nullptr, {.title = "Save", .filters = {}, .default_path = dir.path() / "merged.pdf"},
                     [&](auto result) { saved = std::move(result); });
    GtkWidget* picker = wait_for_toplevel([](GtkWidget* w) { return GTK_IS_FILE_CHOOSER_DIALOG(w); });
    ASSERT_NE(picker, nullptr);
    gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(picker));
    EXPECT_STREQ(name, "merged.pdf");
    g_free(name);
    press_accept(picker);
    ASSERT_TRUE(pump_until([&] { return saved.has_value(); }));
    ASSERT_TRUE(*saved);
    EXPECT_EQ(**saved, dir.path() / "merged.pdf");
}

}  // namespace
}  // namespace vq::fw::dialog
