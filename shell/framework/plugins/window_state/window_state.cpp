/*
 * Remembers window geometry by label and gives it back. GTK signals on a tracked window do not
 * record anything themselves: they restart a timer, and when it fires the live windows are read
 * into the in-memory map, which is then written as a whole. A close request takes the short way
 * and captures and writes at once, while the window can still be asked. The signal handlers and
 * the timer hold a raw pointer to the keeper, so both must be gone before it is.
 */
#include "framework/plugins/window_state/window_state.h"

#include "framework/plugins/log/log.h"

namespace vq::fw::window_state {
namespace {

constexpr const char* kLogTarget = "vq::fw::window_state";
// Moving or resizing produces a burst of events; one write after it settles is enough.
constexpr guint kWriteDelayMs = 300;

// An overlap of any size counts: on a 1920x1080 monitor at 0,0 a window saved at x 1900 still
// qualifies. Sizes are raised to 1 because an empty rectangle intersects nothing, which would
// discard the position of an entry without a size.
bool rectangle_on_a_monitor(GtkWindow* window, const WindowState& state) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    const GdkRectangle saved{state.x, state.y, std::max(state.width, 1), std::max(state.height, 1)};
    for (int index = 0; index < gdk_display_get_n_monitors(display); ++index) {
        GdkRectangle area;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, index), &area);
        if (gdk_rectangle_intersect(&saved, &area, nullptr)) return true;
    }
    return false;
}

// A widget has no GdkWindow until it is realized; until then no state flag is set.
GdkWindowState gdk_state_of(GtkWindow* window) {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
    return gdk_window != nullptr ? gdk_window_get_state(gdk_window) : GdkWindowState{};
}

}  // namespace

WindowStateKeeper::WindowStateKeeper(std::filesystem::path state_file) : state_file_(std::move(state_file)) {}

WindowStateKeeper::~WindowStateKeeper() {
    if (write_timer_ != 0) g_source_remove(write_timer_);
    // Matches handlers by their user data, so handlers others connected to the same window stay.
    for (const auto& [window, label] : tracked_) g_signal_handlers_disconnect_by_data(window, this);
}

WindowStates& WindowStateKeeper::states() {
    // The file is read once, on first use. Entries for labels with no open window stay in the map
    // and are therefore written back by later saves.
    if (!states_) states_ = load_window_states(state_file_);
    return *states_;
}

std::optional<WindowState> WindowStateKeeper::state_of(const std::string& label) {
    const auto found = states().find(label);
    if (found == states().end()) return std::nullopt;
    return found->second;
}

void WindowStateKeeper::restore(GtkWindow* window, const std::string& label) {
    const auto saved = state_of(label);
    if (!saved) return;
    // A window that has been maximised at every capture has no size of its own yet and is stored
    // as 0x0; it keeps its default size here.
    if (saved->width > 0 && saved->height > 0) gtk_window_resize(window, saved->width, saved->height);
    if (rectangle_on_a_monitor(window, *saved)) gtk_window_move(window, saved->x, saved->y);
    // Comes after the resize and move, so that the normal geometry is requested before the window
    // is enlarged.
    if (saved->maximized) gtk_window_maximize(window);
    if (saved->fullscreen) gtk_window_fullscreen(window);
    if (saved->visible) gtk_widget_show(GTK_WIDGET(window));
}

void WindowStateKeeper::track(GtkWindow* window, const std::string& label) {
    // Tracking the same window again drops the earlier handlers first, so a signal does not run
    // them twice; the new label replaces the old one.
    if (tracked_.contains(window)) g_signal_handlers_disconnect_by_data(window, this);
    tracked_[window] = label;
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), this);
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), this);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), this);
}

void WindowStateKeeper::capture(GtkWindow* window) {
    const auto label = tracked_.find(window);
    if (label == tracked_.end()) return;
    // Creates an entry with default values when the label is new.
    WindowState& state = states()[label->second];
    const GdkWindowState flags = gdk_state_of(window);
    state.maximized = (flags & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    state.fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    state.visible = gtk_widget_get_visible(GTK_WIDGET(window)) != FALSE;
    // The maximised or full-screen geometry is the screen's, not the window's own.
    if (state.maximized || state.fullscreen) return;
    // Reached in the normal state alone: a window stored as 900x700 and then maximised keeps
    // 900x700 beside the maximised flag.
    gtk_window_get_size(window, &state.width, &state.height);
    gtk_window_get_position(window, &state.x, &state.y);
}

std::expected<void, std::string> WindowStateKeeper::save_all() {
    for (const auto& [window, label] : tracked_) capture(window);
    return write();
}

std::expected<void, std::string> WindowStateKeeper::write() {
    if (write_timer_ != 0) {
        g_source_remove(write_timer_);
        // The id is cleared with the source, or a later g_source_remove would be given a stale
        // one.
        write_timer_ = 0;
    }
    auto saved = save_window_states(state_file_, states());
    if (!saved)
        log::warn(kLogTarget, "cannot save window state to " + state_file_.string() + ": " + saved.error());
    return saved;
}

void WindowStateKeeper::schedule_write() {
    // Each event restarts the wait: events at 0, 100 and 200 ms lead to one write at about 500 ms.
    if (write_timer_ != 0) g_source_remove(write_timer_);
    write_timer_ = g_timeout_add(kWriteDelayMs, on_write_timer, this);
}

void WindowStateKeeper::forget(GtkWindow* window) {
    g_signal_handlers_disconnect_by_data(window, this);
    // Drops the pointer before it dangles. The saved state stays under its label, so a new window
    // can still be restored from it.
    tracked_.erase(window);
}

gboolean WindowStateKeeper::on_configure(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<WindowStateKeeper*>(self)->schedule_write();
    return FALSE;
}

gboolean WindowStateKeeper::on_window_state(GtkWidget*, GdkEventWindowState*, gpointer self) {
    static_cast<WindowStateKeeper*>(self)->schedule_write();
    return FALSE;
}

gboolean WindowStateKeeper::on_delete(GtkWidget* widget, GdkEvent*, gpointer self) {
    auto* keeper = static_cast<WindowStateKeeper*>(self);
    keeper->capture(GTK_WINDOW(widget));
    (void)keeper->write();
    // FALSE lets the close go on; TRUE would keep the window open.
    return FALSE;
}

void WindowStateKeeper::on_destroy(GtkWidget* widget, gpointer self) {
    auto* keeper = static_cast<WindowStateKeeper*>(self);
    // Destroyed without a close request: by now the window is already hidden,
    // so only what was taken while it lived is written.
    if (keeper->write_timer_ != 0) (void)keeper->write();
    keeper->forget(GTK_WINDOW(widget));
}

gboolean WindowStateKeeper::on_write_timer(gpointer self) {
    auto* keeper = static_cast<WindowStateKeeper*>(self);
    // Cleared first because GLib removes this source through the return value; write() would
    // otherwise remove it as well.
    keeper->write_timer_ = 0;
    for (const auto& [window, label] : keeper->tracked_) keeper->capture(window);
    (void)keeper->write();
    return G_SOURCE_REMOVE;
}

}  // namespace vq::fw::window_state
