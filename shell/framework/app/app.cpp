/*
 * Starts the application on the GTK main loop and sees it to its end. Both entry points go through
 * start, which queues the setup closure and then the Ready event, so neither happens until the
 * loop turns. One then hands the thread to gtk_main for good, while the other turns the default
 * context itself and returns.
 */
#include "framework/app/app.h"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>

#include "framework/app/app_core.h"

namespace vq::fw {

namespace {

// GLib calls this from the main loop, not inside the signal handler, so request_exit may run
// plugin code.
gboolean on_exit_signal(gpointer data) {
    auto core = static_cast<std::weak_ptr<AppCore>*>(data)->lock();
    if (core) core->request_exit(0);
    // Staying registered lets a later signal ask again after a handler prevented the exit.
    return G_SOURCE_CONTINUE;
}

void watch_exit_signals(const std::shared_ptr<AppCore>& core) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        g_unix_signal_add_full(G_PRIORITY_DEFAULT, signal, on_exit_signal, new std::weak_ptr<AppCore>(core),
                               [](gpointer data) { delete static_cast<std::weak_ptr<AppCore>*>(data); });
    }
}

}  // namespace

void App::start(RunEventHandler handler) {
    if (started_) return;
    started_ = true;
    core_->run_event_handler = std::move(handler);
    core_->post([core = core_] {
        if (core->setup) {
            auto app = core->handle();
            if (auto done = core->setup(app); !done) {
                std::fprintf(stderr, "error while running the setup of the application: %s\n",
                             done.error().c_str());
                // This does not return, so a failed setup never reaches Ready.
                core->end_process(1);
            }
        }
        RunEvent ready = Ready{};
        core->dispatch_run_event(ready);
    });
}

void App::run(RunEventHandler handler) {
    start(std::move(handler));
    watch_exit_signals(core_);
    gtk_main();
    // Nothing quits the GTK loop by itself; should something do so, the process still ends the regular way.
    core_->request_exit(0);
    // Ends the process even if a handler prevented the exit, as no loop is left to run.
    core_->end_process(0);
}

bool App::run_until(const std::function<bool()>& done, std::chrono::milliseconds limit,
                    RunEventHandler handler) {
    start(std::move(handler));
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    return done();
}

}  // namespace vq::fw
