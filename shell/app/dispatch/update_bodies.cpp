// The update commands: check, download and install, restart.

#include "app/commands/backend/backend_commands.h"
#include "app/commands/updater/install_probe.h"
#include "app/commands/updater/update_runtime.h"
#include "app/utils/logging.h"
#include "app/dispatch/command_call.h"

namespace vq::app::dispatch {
namespace {

using commands::updater::UpdateRuntime;

commands::updater::ExitSteps exit_steps(const CommandCall& c, const UpdateRuntime& runtime) {
    fw::AppHandle app = c.app;
    return {commands::backend::stop_backend_on_exit, runtime.release_single_instance,
            [app] { app.cleanup_before_exit(); }};
}

void check_for_update(CommandCall& c) {
    with_stores(c, [&](fw::StoreRegistry& stores) {
        with_managed<UpdateRuntime>(c, "app", [&](UpdateRuntime& runtime) {
            auto info = commands::updater::check_for_update(stores, runtime.config);
            c.responder.resolve(info ? commands::updater::to_json(*info) : nlohmann::ordered_json(nullptr));
        });
    });
}

void download_and_install_update(CommandCall& c) {
    with_managed<UpdateRuntime>(c, "app", [&](UpdateRuntime& runtime) {
        fw::AppHandle app = c.app;
        auto emit = [app](const std::string& event, nlohmann::ordered_json payload) {
            app.emit(event, std::move(payload));
        };
        // The page hides the button for such installs, but the command is the guard: a
        // program installed for the whole system must never replace its own folder.
        if (commands::updater::install_folder_is_system_wide(runtime.config.install_dir)) {
            append_log(std::string("⚠️ ") + commands::updater::kSystemWideInstall);
            return c.responder.reject(std::string(commands::updater::kSystemWideInstall));
        }
        answer(c.responder, commands::updater::download_and_install_update(runtime.config, emit, runtime.slot));
    });
}

void restart_app(CommandCall& c) {
    with_managed<UpdateRuntime>(c, "app", [&](UpdateRuntime& runtime) {
        if (!runtime.launch) return c.responder.reject(std::string("Restart failed: the launch command is unknown"));
        // Returns only when the new program could not be started.
        c.responder.reject(commands::updater::restart_app(exit_steps(c, runtime), *runtime.launch));
    });
}

}  // namespace

void add_update_bodies(std::vector<NamedBody>& bodies) {
    bodies.push_back({"check_for_update", check_for_update});
    bodies.push_back({"download_and_install_update", download_and_install_update});
    bodies.push_back({"restart_app", restart_app});
}

}  // namespace vq::app::dispatch
