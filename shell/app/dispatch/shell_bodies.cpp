// The application's own small commands: log, version, platform, install probe, opened files.

#include "app/commands/files/opened_files.h"
#include "app/commands/updater/install_probe.h"
#include "app/dispatch/command_call.h"
#include "app/utils/logging.h"

namespace vq::app::dispatch {

// No row here reads page arguments or rejects: each body resolves with a value it can get at once.
// A command that can fail needs a reject path, as the bodies in the neighbouring files have.
void add_shell_bodies(std::vector<NamedBody>& bodies) {
    bodies.push_back({"get_tauri_logs", [](CommandCall& c) { c.responder.resolve(recent_log_lines()); }});
    bodies.push_back({"can_install_updates", [](CommandCall& c) {
                          c.responder.resolve(
                              commands::updater::to_json(commands::updater::can_install_updates()));
                      }});
    bodies.push_back(
        {"get_app_version", [](CommandCall& c) { c.responder.resolve(c.app.package_info().version); }});
    // A fixed answer and not a probe of the running system, so a build for another platform needs
    // another value here.
    bodies.push_back({"get_desktop_os", [](CommandCall& c) { c.responder.resolve("linux"); }});
    bodies.push_back({"get_opened_files",
                      [](CommandCall& c) { c.responder.resolve(commands::files::get_opened_files()); }});
    bodies.push_back({"pop_opened_files",
                      [](CommandCall& c) { c.responder.resolve(commands::files::pop_opened_files()); }});
    // The list is cleared before the answer is sent, so a page that waits for the answer can count
    // on the clearing being done. Null is resolved because there is no value to give, yet the
    // page's call still has to complete.
    bodies.push_back({"clear_opened_files", [](CommandCall& c) {
                          commands::files::clear_opened_files();
                          c.responder.resolve(nullptr);
                      }});
    // Drops reach the main window's page as browser files; there is nothing to capture here.
    bodies.push_back({"install_drag_capture", [](CommandCall& c) { c.responder.resolve(nullptr); }});
}

}  // namespace vq::app::dispatch
