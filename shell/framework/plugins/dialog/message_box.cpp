/*
 * Shows a GTK message dialog with a single OK button. The strings and the callback are moved into
 * a closure for on_main_thread, so the caller's copies need not outlive the call, and the box is
 * built there on the owner window the closure receives. present_dialog then takes over the box and
 * the closing step.
 */
#include "framework/plugins/dialog/dialog.h"
#include "framework/plugins/dialog/dialog_presenter.h"

namespace vq::fw::dialog {
namespace {

GtkMessageType message_type(MessageKind kind) {
    switch (kind) {
        case MessageKind::info:
            return GTK_MESSAGE_INFO;
        case MessageKind::warning:
            return GTK_MESSAGE_WARNING;
        case MessageKind::error:
            return GTK_MESSAGE_ERROR;
    }
    // Reached only by a value outside the three enumerators.
    return GTK_MESSAGE_INFO;
}

}  // namespace

void show_message_box(GtkWindow* parent, std::string title, std::string text, MessageKind kind,
                      std::function<void()> on_closed) {
    on_main_thread(parent, [title = std::move(title), text = std::move(text), kind,
                            on_closed = std::move(on_closed)](GtkWindow* owner) mutable {
        // "%s" keeps the text literal: it may hold anything, a path or an error.
        GtkWidget* box = gtk_message_dialog_new(owner, GTK_DIALOG_DESTROY_WITH_PARENT, message_type(kind),
                                                GTK_BUTTONS_OK, "%s", text.c_str());
        gtk_window_set_title(GTK_WINDOW(box), title.c_str());
        gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
        present_dialog(GTK_DIALOG(box), GTK_RESPONSE_CLOSE,
                       [on_closed = std::move(on_closed)](GtkDialog*, int) {
                           // The response is ignored, and an empty on_closed is allowed.
                           if (on_closed) on_closed();
                       });
    });
}

}  // namespace vq::fw::dialog
