/*
 * Carries dialogs from the calling thread to the GTK main loop and shows them there without a
 * nested loop. on_main_thread queues a build function; that function creates the dialog and hands
 * it to present_dialog, which connects the response handler, shows the dialog and, if the test
 * variable is set, starts a closing timer. An answer by hand and one by the timer both go through
 * on_dialog_response.
 */
#include "framework/plugins/dialog/dialog_presenter.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "framework/plugins/dialog/dialog.h"

namespace vq::fw::dialog {
namespace {

struct QueuedBuild {
    GtkWindow* parent;  // a reference is held while queued
    std::function<void(GtkWindow*)> build;
};

struct ResponseHandler {
    std::function<void(GtkDialog*, int)> on_response;
};

struct AutoClose {
    GtkDialog* dialog;  // a reference is held until the timer has run
    int response;
};

// The whole text must be a number: "5" gives 5 and "0" closes at the first chance, while "", "5ms"
// and "-1" give nullopt, so the dialog waits for the user.
std::optional<guint> auto_close_delay_ms() {
    const char* value = std::getenv(kAutoCloseEnv);
    if (value == nullptr) return std::nullopt;
    const std::string_view text(value);
    guint delay = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), delay);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return delay;
}

void on_dialog_response(GtkDialog* dialog, gint response, gpointer data) {
    auto* handler = static_cast<ResponseHandler*>(data);
    auto on_response = std::move(handler->on_response);
    handler->on_response = nullptr;
    // The callback reads the choice from the dialog, so it runs before the destroy;
    // the handler was moved out because destroying also frees it.
    if (on_response) on_response(dialog, response);
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

}  // namespace

void on_main_thread(GtkWindow* parent, std::function<void(GtkWindow*)> build) {
    if (parent != nullptr) g_object_ref(parent);
    // The destroy function frees the record and drops the parent reference, whether the source ran
    // or was removed first.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* queued = static_cast<QueuedBuild*>(data);
            queued->build(queued->parent);
            return G_SOURCE_REMOVE;
        },
        new QueuedBuild{parent, std::move(build)},
        [](gpointer data) {
            auto* queued = static_cast<QueuedBuild*>(data);
            if (queued->parent != nullptr) g_object_unref(queued->parent);
            delete queued;
        });
}

void present_dialog(GtkDialog* dialog, int dismiss_response,
                    std::function<void(GtkDialog*, int)> on_response) {
    // Connected before the dialog is shown, so no response can come without a handler. The signal
    // connection owns the handler and deletes it on disconnect.
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(on_dialog_response), new ResponseHandler{std::move(on_response)},
        [](gpointer data, GClosure*) { delete static_cast<ResponseHandler*>(data); }, GConnectFlags{});
    gtk_widget_show_all(GTK_WIDGET(dialog));
    const auto delay = auto_close_delay_ms();
    if (!delay) return;
    // The user may answer first, which destroys the dialog; the reference keeps the object valid
    // for the timer's visibility check.
    g_object_ref(dialog);
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, *delay,
        [](gpointer data) -> gboolean {
            auto* pending = static_cast<AutoClose*>(data);
            // Already answered by hand: it has been destroyed and hidden.
            if (gtk_widget_get_visible(GTK_WIDGET(pending->dialog))) {
                gtk_dialog_response(pending->dialog, pending->response);
            }
            return G_SOURCE_REMOVE;
        },
        new AutoClose{dialog, dismiss_response},
        [](gpointer data) {
            auto* pending = static_cast<AutoClose*>(data);
            g_object_unref(pending->dialog);
            delete pending;
        });
}

}  // namespace vq::fw::dialog
