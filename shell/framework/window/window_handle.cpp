/*
 * Carries out a window's operations and queries on the main thread, whichever thread asks. The
 * handle keeps only the core and a label, and the record is looked up anew for each call, so a
 * window destroyed in between is noticed instead of being reached through a stale pointer.
 * Operations report a missing window as false, queries as an empty optional. The two raw pointer
 * getters make no switch of thread.
 */
#include "framework/window/window_handle.h"

#include "framework/app/app_core.h"
#include "framework/app/app_handle.h"

namespace vq::fw {

namespace {

// Runs an operation on the window's record on the main thread; false when the window is gone.
template <class Operation>
bool with_window(const std::shared_ptr<AppCore>& core, const std::string& label, Operation operation) {
    // Capturing by reference works because the call hands back the closure's result, so the
    // closure has run before the caller's variables go away.
    return AppHandle(core).run_on_main_thread_sync([&] {
        auto* record = core->find_window(label);
        if (record == nullptr) return false;
        operation(*record);
        return true;
    });
}

// The empty optional keeps a missing window apart from a real answer of false or an empty string.
// Result has to be named by the caller, as it cannot be deduced.
template <class Result, class Query>
std::optional<Result> query_window(const std::shared_ptr<AppCore>& core, const std::string& label,
                                   Query query) {
    return AppHandle(core).run_on_main_thread_sync([&]() -> std::optional<Result> {
        auto* record = core->find_window(label);
        if (record == nullptr) return std::nullopt;
        return query(*record);
    });
}

GtkWindow* as_window(const WindowRecord& record) {
    return GTK_WINDOW(record.window);
}

}  // namespace

bool WindowHandle::set_focus() const {
    return with_window(core_, label_, [](WindowRecord& w) { gtk_window_present(as_window(w)); });
}

bool WindowHandle::unminimize() const {
    return with_window(core_, label_, [](WindowRecord& w) { gtk_window_deiconify(as_window(w)); });
}

bool WindowHandle::show() const {
    return with_window(core_, label_, [](WindowRecord& w) { gtk_widget_show(w.window); });
}

bool WindowHandle::hide() const {
    return with_window(core_, label_, [](WindowRecord& w) { gtk_widget_hide(w.window); });
}

bool WindowHandle::minimize() const {
    return with_window(core_, label_, [](WindowRecord& w) { gtk_window_iconify(as_window(w)); });
}

bool WindowHandle::maximize() const {
    return with_window(core_, label_, [](WindowRecord& w) { gtk_window_maximize(as_window(w)); });
}

bool WindowHandle::unmaximize() const {
    return with_window(core_, label_, [](WindowRecord& w) { gtk_window_unmaximize(as_window(w)); });
}

// The state is read and changed in one closure, so no other main-thread work comes between the
// two.
bool WindowHandle::toggle_maximize() const {
    return with_window(core_, label_, [](WindowRecord& w) {
        if (gtk_window_is_maximized(as_window(w))) {
            gtk_window_unmaximize(as_window(w));
        } else {
            gtk_window_maximize(as_window(w));
        }
    });
}

bool WindowHandle::set_title(const std::string& title) const {
    return with_window(core_, label_,
                       [&](WindowRecord& w) { gtk_window_set_title(as_window(w), title.c_str()); });
}

// True means that the close was requested, not that the window is gone: the page may hold it or
// prevent it.
bool WindowHandle::close() const {
    return AppHandle(core_).run_on_main_thread_sync([this] {
        if (core_->find_window(label_) == nullptr) return false;
        core_->request_close(label_);
        return true;
    });
}

bool WindowHandle::destroy() const {
    return AppHandle(core_).run_on_main_thread_sync([this] {
        auto* record = core_->find_window(label_);
        if (record == nullptr) return false;
        // Destroying runs the window's destroy handler, which reports to the core, so the record
        // is not used after this line.
        gtk_widget_destroy(record->window);
        return true;
    });
}

bool WindowHandle::start_dragging() const {
    return with_window(core_, label_, [](WindowRecord& w) {
        // GDK numbers buttons from 1, so 0 stands for no press to drag from. The call still
        // answers true, since the window exists.
        if (w.press_button == 0) return;
        gtk_window_begin_move_drag(as_window(w), static_cast<gint>(w.press_button), w.press_x_root,
                                   w.press_y_root, w.press_time);
    });
}

// Answers from the flag that the window-state handler last stored, not from GTK.
std::optional<bool> WindowHandle::is_minimized() const {
    return query_window<bool>(core_, label_, [](WindowRecord& w) { return w.minimized; });
}

std::optional<bool> WindowHandle::is_maximized() const {
    return query_window<bool>(core_, label_,
                              [](WindowRecord& w) { return gtk_window_is_maximized(as_window(w)) != FALSE; });
}

std::optional<bool> WindowHandle::is_focused() const {
    return query_window<bool>(core_, label_,
                              [](WindowRecord& w) { return gtk_window_is_active(as_window(w)) != FALSE; });
}

std::optional<bool> WindowHandle::is_visible() const {
    return query_window<bool>(core_, label_,
                              [](WindowRecord& w) { return gtk_widget_get_visible(w.window) != FALSE; });
}

std::optional<std::string> WindowHandle::title() const {
    return query_window<std::string>(core_, label_, [](WindowRecord& w) {
        // GTK gives null for a window without a title; it becomes an empty string, since no value
        // means no window.
        const gchar* text = gtk_window_get_title(as_window(w));
        return std::string(text ? text : "");
    });
}

std::optional<std::string> WindowHandle::url() const {
    return query_window<std::string>(core_, label_, [](WindowRecord& w) {
        // Null while the view has no address yet, again answered as an empty string.
        const gchar* uri = webkit_web_view_get_uri(w.view);
        return std::string(uri ? uri : "");
    });
}

GtkWindow* WindowHandle::gtk_window() const {
    auto* record = core_->find_window(label_);
    return record == nullptr ? nullptr : GTK_WINDOW(record->window);
}

WebKitWebView* WindowHandle::web_view() const {
    auto* record = core_->find_window(label_);
    return record == nullptr ? nullptr : record->view;
}

}  // namespace vq::fw
