// Builds a window: a GtkWindow holding one WebKitWebView with the bridge, the
// plugins' page scripts and the navigation hooks, then loads its application page.

#include <fmt/format.h>

#include "framework/app/app_core.h"
#include "framework/app/app_handle.h"
#include "framework/ipc/bridge_script.h"
#include "framework/ipc/command_router.h"
#include "framework/ipc/message_channel.h"

namespace vq::fw {

namespace {

// What a signal handler needs to find its window again. The core is held weakly, so a connected
// widget does not keep it alive, and the window goes by label because its record may have gone by
// the time a signal arrives.
struct WindowSignalData {
    std::weak_ptr<AppCore> core;
    std::string label;
};

// GLib calls this when a handler is disconnected or its widget is finalized. Each connection has
// its own WindowSignalData, so each is deleted once.
void free_signal_data(gpointer data, GClosure*) {
    delete static_cast<WindowSignalData*>(data);
}

// G_CALLBACK casts the type away, so the compiler does not check a callback against its signal:
// the parameters must match what the signal passes, with the user data last.
template <class Callback>
void connect(gpointer instance, const char* signal, Callback callback, const std::shared_ptr<AppCore>& core,
             const std::string& label) {
    g_signal_connect_data(instance, signal, G_CALLBACK(callback), new WindowSignalData{core, label},
                          free_signal_data, GConnectFlags{});
}

// Returns a manager whose reference belongs to the caller. The bridge comes first in the joined
// script, so the plugins' parts run after it, and the newline between parts keeps a closing line
// comment in one from swallowing the next.
WebKitUserContentManager* content_manager_for(const std::shared_ptr<AppCore>& core,
                                              const std::string& label) {
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    std::string script = bridge_script(label);
    for (const auto& plugin : core->plugins) {
        if (auto extra = plugin->page_script()) script += "\n" + *extra;
    }
    const std::string app_pages = std::string(kAppOrigin) + "/*";
    // Only pages under the application's origin get the script, and only in their top frame; a
    // foreign page or an embedded frame runs without the bridge. The list ends with a null
    // pointer, as WebKit expects.
    const gchar* allow_list[] = {app_pages.c_str(), nullptr};
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(manager, user_script);
    webkit_user_script_unref(user_script);
    return manager;
}

// Asks the plugins in order about a navigation; the first to refuse ends the round. TRUE tells
// WebKit that the decision has been made here, FALSE leaves it to the default handling, as for new
// windows and responses, which the plugins are not asked about.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer user_data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto* data = static_cast<WindowSignalData*>(user_data);
    auto core = data->core.lock();
    if (!core) return FALSE;
    auto* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const gchar* uri = webkit_uri_request_get_uri(request);
    for (const auto& plugin : core->plugins) {
        if (!plugin->on_navigation(data->label, uri ? uri : "")) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    }
    return FALSE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer user_data) {
    // A new document has none of the old one's listeners.
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto* data = static_cast<WindowSignalData*>(user_data);
    if (auto core = data->core.lock()) {
        core->events.forget_window(data->label);
        // Sets page_alive again after a process end; without it hold_close would not wait for this
        // page.
        core->page_committed(data->label);
    }
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer user_data) {
    auto* data = static_cast<WindowSignalData*>(user_data);
    if (auto core = data->core.lock()) core->page_process_ended(data->label, reason);
}

// Remembers the last press for start_dragging, which needs its button, time and position on the
// screen rather than in the widget. FALSE lets the press go on to the page.
gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer user_data) {
    auto* data = static_cast<WindowSignalData*>(user_data);
    if (auto core = data->core.lock()) {
        if (auto* record = core->find_window(data->label)) {
            record->press_button = event->button;
            record->press_x_root = static_cast<gint>(event->x_root);
            record->press_y_root = static_cast<gint>(event->y_root);
            record->press_time = event->time;
        }
    }
    return FALSE;
}

// Left unanswered, this signal makes GTK destroy the window itself, before the page could have its
// say.
gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer user_data) {
    auto* data = static_cast<WindowSignalData*>(user_data);
    if (auto core = data->core.lock()) core->request_close(data->label);
    return TRUE;  // request_close destroys the window unless the close was prevented
}

void on_destroy(GtkWidget*, gpointer user_data) {
    auto* data = static_cast<WindowSignalData*>(user_data);
    if (auto core = data->core.lock()) core->window_destroyed(data->label);
}

// Keeps the minimized flag that is_minimized reads. new_window_state is the whole state after the
// change, so the flag is also right when the event was about something else, such as maximizing.
gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer user_data) {
    auto* data = static_cast<WindowSignalData*>(user_data);
    if (auto core = data->core.lock()) {
        if (auto* record = core->find_window(data->label)) {
            record->minimized = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
        }
    }
    return FALSE;
}

void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                           GtkSelectionData* selection, guint, guint time, gpointer user_data) {
    // Keeps the drop away from the page: the window's owner gets the paths instead.
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    auto* data = static_cast<WindowSignalData*>(user_data);
    std::vector<std::string> paths;
    if (gchar** uris = gtk_selection_data_get_uris(selection)) {
        for (gchar** uri = uris; *uri != nullptr; ++uri) {
            // A URI that names no local file, such as a web address, gives null and is left out.
            if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
                paths.emplace_back(path);
                g_free(path);
            }
        }
        g_strfreev(uris);
    }
    // The drag is finished before the core is looked up, so the source gets its answer even when
    // nobody takes the paths. Without a path the drop counts as failed; FALSE means the source
    // must not delete its data. It also has to come before paths is moved from.
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    auto core = data->core.lock();
    if (!core || paths.empty()) return;
    RunEvent event = DragDrop{data->label, std::move(paths)};
    core->dispatch_run_event(event);
}

// Takes raw RGBA, four bytes a pixel: a 32 by 32 icon must have exactly 4096 bytes. Anything else
// leaves the window without this icon, as the pixbuf would otherwise read beyond the data.
void apply_icon(GtkWindow* window, const WindowIcon& icon) {
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.rgba.size() !=
            static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4) {
        return;
    }
    // g_bytes_new copies the pixels. After that the pixbuf holds the bytes and the window holds
    // the pixbuf, so both references taken here are given back below.
    GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height,
                                                  icon.width * 4);
    gtk_window_set_icon(window, pixbuf);
    g_object_unref(pixbuf);
    g_bytes_unref(bytes);
}

}  // namespace

// Belongs on the main thread, like other GTK work. A label already in use is the one error it
// returns, found before any widget is made. The page is loaded last, once the record, the handlers
// and the plugins are in place.
std::expected<void, std::string> AppCore::create_window(const WindowConfig& config) {
    if (windows_.contains(config.label)) {
        return std::unexpected(fmt::format("a window with label `{}` already exists", config.label));
    }
    auto self = shared_from_this();
    WebKitUserContentManager* manager = content_manager_for(self, config.label);
    // These properties can only be set at construction, so the manager with its scripts has to be
    // ready before the view exists.
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context,
                                              "user-content-manager", manager, "is-controlled-by-automation",
                                              automation ? TRUE : FALSE, nullptr));
    // The view has its own reference to the manager by now.
    g_object_unref(manager);
    attach_message_channel(self, view, config.label);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), config.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), config.width, config.height);
    if (config.min_width > 0 || config.min_height > 0) {
        GdkGeometry hints{};
        hints.min_width = config.min_width;
        hints.min_height = config.min_height;
        gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    gtk_window_set_resizable(GTK_WINDOW(window), config.resizable ? TRUE : FALSE);
    gtk_window_set_decorated(GTK_WINDOW(window), config.decorations ? TRUE : FALSE);
    apply_icon(GTK_WINDOW(window), context.default_window_icon);
    // The container takes over the view's floating reference, so destroying the window also
    // disposes of the view.
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    // The window is named after what it shows, as a browser tab is; until the page names
    // itself (and when it clears its title) the window keeps the title it was made with.
    // The view is the window's child, so the window outlives every call.
    g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView* page, GParamSpec*, gpointer owner) {
                         const char* title = webkit_web_view_get_title(page);
                         if (title != nullptr && *title != '\0')
                             gtk_window_set_title(GTK_WINDOW(owner), title);
                     }),
                     window);

    // The record goes in before the signals are connected, because the handlers find it by label
    // and skip their work when there is none.
    auto record = std::make_unique<WindowRecord>();
    record->label = config.label;
    record->window = window;
    record->view = view;
    windows_.emplace(config.label, std::move(record));
    {
        std::lock_guard lock(labels_mutex_);
        labels_.push_back(config.label);
    }

    connect(view, "decide-policy", on_decide_policy, self, config.label);
    connect(view, "load-changed", on_load_changed, self, config.label);
    connect(view, "web-process-terminated", on_web_process_terminated, self, config.label);
    connect(view, "button-press-event", on_button_press, self, config.label);
    connect(window, "delete-event", on_delete_event, self, config.label);
    connect(window, "destroy", on_destroy, self, config.label);
    connect(window, "window-state-event", on_window_state, self, config.label);
    if (config.native_drag_drop)
        connect(view, "drag-data-received", on_drag_data_received, self, config.label);

    // Before the first load, so that a plugin can still set up the view or connect handlers of its
    // own in time for it.
    for (const auto& plugin : plugins) plugin->on_web_view_created(config.label, view);

    // Makes the path start with a slash: an empty page becomes "/", "settings" becomes "/settings"
    // and "/settings" stays as it is.
    std::string page = config.page.empty() || config.page.front() != '/' ? "/" + config.page : config.page;
    webkit_web_view_load_uri(view, (std::string(kAppOrigin) + page).c_str());
    // Showing a window does not show its children, so the view is shown even when the window stays
    // hidden; a later WindowHandle::show then reveals both.
    gtk_widget_show(GTK_WIDGET(view));
    if (config.visible) gtk_widget_show(window);
    return {};
}

}  // namespace vq::fw
