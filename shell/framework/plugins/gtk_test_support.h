#pragma once

// Helpers for tests that drive GTK widgets under a virtual display.

#include <gtk/gtk.h>

#include <functional>

namespace vq::fw::testing {

// Runs the default main context until `done` holds. The deadline only keeps a
// broken build from hanging the suite; no test depends on timing.
inline bool pump_until(const std::function<bool()>& done, int deadline_seconds = 10) {
    const gint64 deadline = g_get_monotonic_time() + gint64{deadline_seconds} * G_USEC_PER_SEC;
    while (!done()) {
        if (g_get_monotonic_time() > deadline) return false;
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    return true;
}

// Lets pending events (configure, map, timers due now) be handled.
inline void pump_pending() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

}  // namespace vq::fw::testing
