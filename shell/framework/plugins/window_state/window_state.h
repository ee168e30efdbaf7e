#pragma once

#include <gtk/gtk.h>

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "framework/plugins/window_state/window_state_file.h"

namespace vq::fw::window_state {

// The window-state plugin: keeps size, position, maximised, visible and
// full-screen state per window label in one state file (".window-state.json" in
// the per-application data folder). Main thread only, like the windows it watches.
class WindowStateKeeper {
  public:
    explicit WindowStateKeeper(std::filesystem::path state_file);
    ~WindowStateKeeper();
    WindowStateKeeper(const WindowStateKeeper&) = delete;
    WindowStateKeeper& operator=(const WindowStateKeeper&) = delete;

    // Applies the saved state of `label`, if any. A saved position that lies on
    // no monitor is left out so that a window never reopens off-screen; a window
    // saved hidden is not hidden (only a visible one is shown).
    void restore(GtkWindow* window, const std::string& label);

    // Follows the window until it is destroyed: changes are written shortly
    // after they settle, and at once when the window is closed.
    void track(GtkWindow* window, const std::string& label);

    // Takes the current state of every tracked window and writes the file.
    [[nodiscard]] std::expected<void, std::string> save_all();

    [[nodiscard]] std::optional<WindowState> state_of(const std::string& label);
    [[nodiscard]] const std::filesystem::path& state_file() const { return state_file_; }

  private:
    WindowStates& states();
    void capture(GtkWindow* window);
    std::expected<void, std::string> write();
    void schedule_write();
    void forget(GtkWindow* window);

    static gboolean on_configure(GtkWidget* widget, GdkEvent* event, gpointer self);
    static gboolean on_window_state(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
    static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self);
    static void on_destroy(GtkWidget* widget, gpointer self);
    static gboolean on_write_timer(gpointer self);

    std::filesystem::path state_file_;
    std::optional<WindowStates> states_;
    std::map<GtkWindow*, std::string> tracked_;
    guint write_timer_ = 0;
};

}  // namespace vq::fw::window_state
