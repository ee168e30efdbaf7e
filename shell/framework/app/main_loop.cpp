/*
 * Moves each closure to the heap for GLib, whose destroy callback frees it after its single run.
 */
#include "framework/app/main_loop.h"

#include <glib.h>

namespace vq::fw {

void post_to_main_loop(std::function<void()> task) {
    auto* owned = new std::function<void()>(std::move(task));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        owned, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void run_on_main_loop(std::function<void()> task) {
    // Tests who owns the context now: before the loop runs, even the main thread may queue.
    if (g_main_context_is_owner(g_main_context_default())) {
        task();
    } else {
        post_to_main_loop(std::move(task));
    }
}

}  // namespace vq::fw
