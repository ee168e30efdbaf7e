/*
 * Checks the state file on its own first, then the keeper with real GTK windows. The file tests
 * need no display; the window tests do, and they pump the main loop until a condition holds,
 * because moving, resizing, mapping and closing take effect asynchronously. They compare what the
 * keeper leaves in the file with what a window reports, or prepare a file and look at what a
 * keeper does with it.
 */
#include "framework/plugins/window_state/window_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/plugins/gtk_test_support.h"
#include "test_support.h"

namespace vq::fw::window_state {
namespace {

using vq::fw::testing::pump_until;

TEST(WindowStateFile, ReadsWhatItWritesAndNeverDecorations) {
    vq::testing::TempDir dir;
    // The "data" folder does not exist yet, so saving has to create it; its mode is checked below.
    const auto file = dir.path() / "data" / kStateFileName;
    const WindowStates states{{"main", {900, 700, 15, 25, true, true, false}},
                              {"main-2", {1030, 600, 0, 0, false, false, true}}};
    ASSERT_TRUE(save_window_states(file, states));
    EXPECT_EQ(load_window_states(file), states);
    // The shortened word matches "decorated" as well as "decorations".
    EXPECT_EQ(vq::testing::read_text_file(file).find("decorat"), std::string::npos);

    struct stat info {};
    ASSERT_EQ(stat(file.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
}

TEST(WindowStateFile, DamagedContentReadsAsLittleAsPossible) {
    struct Case {
        const char* json;
        WindowStates expected;
    };
    // Expected values follow the field order: width, height, x, y, maximized, visible, fullscreen.
    // In the last case "wide" and 1 have the wrong type and fall back to 0 and false, while 480
    // and the hidden state are kept.
    const Case cases[] = {
        {"", {}},
        {"not json", {}},
        {"[1,2]", {}},
        {R"({"main": 3, "other": {"width": 640}})", {{"other", {640, 0, 0, 0, false, true, false}}}},
        {R"({"main": {"width": "wide", "height": 480, "maximized": 1, "visible": false}})",
         {{"main", {0, 480, 0, 0, false, false, false}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_window_states(c.json), c.expected) << c.json;
}

TEST(WindowStateFile, MissingFileIsEmptyAndUnwritableFolderIsAnError) {
    vq::testing::TempDir dir;
    EXPECT_TRUE(load_window_states(dir.path() / "absent.json").empty());
    // A regular file stands where the folder should be, so creating it fails even for root, whom
    // permission bits would not stop.
    vq::testing::write_text_file(dir.path() / "blocker", "x");
    EXPECT_FALSE(save_window_states(dir.path() / "blocker" / kStateFileName, {{"main", {}}}));
}

class WindowStateWindows : public ::testing::Test {
  protected:
    // gtk_init_check returns false without a display, where gtk_init would end the process. A
    // fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display (xvfb-run)"; }

    static GtkWindow* new_window() { return GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)); }

    // Compares what GTK reports at this moment, so callers poll it until the request has been
    // carried out.
    static bool has_geometry(GtkWindow* window, int x, int y, int width, int height) {
        int current_x = 0, current_y = 0, current_width = 0, current_height = 0;
        gtk_window_get_position(window, &current_x, &current_y);
        gtk_window_get_size(window, &current_width, &current_height);
        return current_x == x && current_y == y && current_width == width && current_height == height;
    }

    vq::testing::TempDir dir_;
};

TEST_F(WindowStateWindows, ClosedWindowReopensWithTheSameGeometry) {
    const auto file = dir_.path() / kStateFileName;
    {
        WindowStateKeeper keeper(file);
        GtkWindow* window = new_window();
        keeper.track(window, "main");
        gtk_widget_show(GTK_WIDGET(window));
        gtk_window_move(window, 140, 90);
        gtk_window_resize(window, 640, 480);
        // The close below records whatever geometry is current, so the move and resize must have
        // arrived first.
        ASSERT_TRUE(pump_until([&] { return has_geometry(window, 140, 90, 640, 480); }));
        bool destroyed = false;
        // Connected after track(), so the keeper's own destroy handler has already run when the
        // flag is set.
        g_signal_connect(window, "destroy",
                         G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                         &destroyed);
        // Sends a delete-event as a user's close would; gtk_widget_destroy would skip that
        // handler.
        gtk_window_close(window);
        ASSERT_TRUE(pump_until([&] { return destroyed; }));
    }
    const auto saved = load_window_states(file);
    ASSERT_TRUE(saved.contains("main"));
    EXPECT_EQ(saved.at("main"), (WindowState{640, 480, 140, 90, false, true, false}));

    // A new keeper has nothing in memory, so the geometry it restores must come from the file.
    WindowStateKeeper reopened(file);
    GtkWindow* window = new_window();
    reopened.restore(window, "main");
    // Nothing here shows the window explicitly; restore did, because it was saved as visible.
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window)));
    EXPECT_TRUE(pump_until([&] { return has_geometry(window, 140, 90, 640, 480); }));
    gtk_widget_destroy(GTK_WIDGET(window));
}

TEST_F(WindowStateWindows, SaveAllKeepsLabelsOfWindowsNotOpenNow) {
    const auto file = dir_.path() / kStateFileName;
    // No window with this label is opened, so its entry survives only if save_all writes back what
    // was loaded.
    ASSERT_TRUE(save_window_states(file, {{"main-3", {800, 600, 5, 6, false, true, false}}}));
    WindowStateKeeper keeper(file);
    GtkWindow* window = new_window();
    gtk_window_set_default_size(window, 500, 400);
    keeper.track(window, "main");
    gtk_widget_show(GTK_WIDGET(window));
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }));
    ASSERT_TRUE(keeper.save_all());
    const auto saved = load_window_states(file);
    EXPECT_EQ(saved.size(), 2U);
    EXPECT_EQ(saved.at("main-3").width, 800);
    EXPECT_EQ(saved.at("main").width, 500);
    gtk_widget_destroy(GTK_WIDGET(window));
}

TEST_F(WindowStateWindows, PositionOffEveryMonitorIsNotRestored) {
    const auto file = dir_.path() / kStateFileName;
    // Position 50000,50000 is meant to lie beyond every monitor, while the size is an ordinary
    // one.
    ASSERT_TRUE(save_window_states(file, {{"main", {600, 400, 50000, 50000, false, true, false}}}));
    WindowStateKeeper keeper(file);
    GtkWindow* window = new_window();
    keeper.restore(window, "main");
    ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }));
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(window, &x, &y);
    gtk_window_get_size(window, &width, &height);
    // The window manager chooses the place, so the test can only rule out the saved one. The size
    // is applied regardless of the position check.
    EXPECT_LT(x, 50000);
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 400);
    gtk_widget_destroy(GTK_WIDGET(window));
}

}  // namespace
}  // namespace vq::fw::window_state
