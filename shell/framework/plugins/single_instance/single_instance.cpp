/*
 * Connects the platform's instance guard with the application's main loop. This launch's arguments
 * and folder go to the guard along with a receiver, and the receiver queues each hand-over from a
 * later launch for the main loop, where the callback runs. The receiver and each queued delivery
 * share ownership of the callback, so a waiting delivery can still run when the receiver is gone.
 * A connection that brought an error is logged and dropped.
 */
#include "framework/plugins/single_instance/single_instance.h"

#include <glib.h>

#include <memory>
#include <system_error>
#include <utility>

#include "framework/plugins/log/log.h"

namespace vq::fw::single_instance {
namespace {

namespace platform_si = vq::platform::single_instance;

struct PendingDelivery {
    std::shared_ptr<SecondInstanceCallback> callback;
    platform_si::HandOver handover;
};

gboolean deliver_on_main_thread(gpointer data) {
    auto* pending = static_cast<PendingDelivery*>(data);
    (*pending->callback)(std::move(pending->handover.args), std::move(pending->handover.cwd));
    // Removing the source makes GLib call free_delivery, so nothing is deleted here. The same
    // function frees a delivery whose source is destroyed before it ran.
    return G_SOURCE_REMOVE;
}

void free_delivery(gpointer data) {
    delete static_cast<PendingDelivery*>(data);
}

}  // namespace

SingleInstancePlugin::SingleInstancePlugin(const std::filesystem::path& fallback_folder)
    : guard_(platform_si::socket_folder(fallback_folder)) {}

std::expected<Role, std::string> SingleInstancePlugin::acquire_or_hand_over(std::vector<std::string> args,
                                                                            std::string cwd,
                                                                            SecondInstanceCallback callback) {
    auto shared_callback = std::make_shared<SecondInstanceCallback>(std::move(callback));
    auto receiver = [shared_callback](std::expected<platform_si::HandOver, std::string> received) {
        if (!received) {
            log::warn(kLogTarget, "ignored a second-instance connection: " + received.error());
            return;
        }
        // The callback may be empty, for instance when null was passed; calling it would throw, so
        // the hand-over is dropped.
        if (!*shared_callback) return;
        // Always queued, never invoked in place: g_main_context_invoke would run
        // the callback right here whenever the main loop happens not to own the
        // context, and the callback touches windows, which only the GTK thread may.
        g_idle_add_full(G_PRIORITY_DEFAULT, deliver_on_main_thread,
                        new PendingDelivery{shared_callback, std::move(*received)}, free_delivery);
    };
    return guard_.acquire_or_hand_over({std::move(args), std::move(cwd)}, std::move(receiver));
}

void SingleInstancePlugin::release() {
    guard_.release();
}

std::string current_working_directory() {
    std::error_code error;
    // The error_code form reports a failure instead of throwing.
    auto cwd = std::filesystem::current_path(error);
    return error ? std::string() : cwd.string();
}

}  // namespace vq::fw::single_instance
