#pragma once

#include <gtk/gtk.h>

#include <functional>

namespace vq::fw::dialog {

// Runs `build` on the GTK main thread (queued, even when called there, so the
// caller never waits for a dialog). `parent` is kept alive until then.
void on_main_thread(GtkWindow* parent, std::function<void(GtkWindow* parent)> build);

// Shows a dialog without blocking. `on_response` runs once with the response
// (or `dismiss_response` when the test seam closes it), then the dialog is destroyed.
void present_dialog(GtkDialog* dialog, int dismiss_response,
                    std::function<void(GtkDialog*, int)> on_response);

}  // namespace vq::fw::dialog
