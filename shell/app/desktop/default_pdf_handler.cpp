/*
 * Asks GIO which application opens PDF files and, on request, has the desktop show its
 * default-applications panel. The request goes through a launcher, by default the helper runner
 * here, which blocks until the program ends. A program that could not be started and one that
 * ended badly lead to different error texts. Tests can pass their own launcher and so never open
 * the panel.
 */
#include "app/desktop/default_pdf_handler.h"

#include <gio/gio.h>
#include <sys/wait.h>

#include <cerrno>

#include "app/commands/backend/utf8_text.h"
#include "app/utils/logging.h"
#include "platform/os_error.h"

namespace vq::app::desktop {

namespace {

std::string lower_case(const std::string& text) {
    // GLib expects valid UTF-8 here, which is why the caller cleans the id first. The result is a
    // new allocation that must be freed with g_free.
    gchar* lowered = g_utf8_strdown(text.c_str(), static_cast<gssize>(text.size()));
    std::string out(lowered);
    g_free(lowered);
    return out;
}

}  // namespace

std::expected<bool, std::string> is_default_pdf_handler() {
    append_log("🔍 Checking if app is default PDF handler");
    GAppInfo* handler = g_app_info_get_default_for_type("application/pdf", FALSE);
    // No application at all for PDF files: certainly not this one.
    if (handler == nullptr) return false;
    // The id may be null and belongs to the handler, so it is copied into a string before the
    // handler is released.
    const char* id = g_app_info_get_id(handler);
    const std::string handler_id = commands::backend::utf8_lossy(id != nullptr ? id : "");
    g_object_unref(handler);
    append_log("Windows PDF handler ProgID: " + handler_id);
    // For example, "com.VastenQuire.Desktop.desktop" matches once lowered. A handler without an id
    // gives an empty string and answers false.
    return lower_case(handler_id).find("vasten") != std::string::npos;
}

const std::vector<std::string>& default_apps_panel_command() {
    // Activating the settings application over the session bus returns once the
    // panel is asked for, not when the user closes it, so the caller never waits on the user.
    static const std::vector<std::string> command{"gdbus",
                                                  "call",
                                                  "--session",
                                                  "--dest",
                                                  "org.gnome.Settings",
                                                  "--object-path",
                                                  "/org/gnome/Settings",
                                                  "--method",
                                                  "org.freedesktop.Application.ActivateAction",
                                                  "launch-panel",
                                                  "[<('default-apps', @av [])>]",
                                                  "{}"};
    return command;
}

std::expected<LaunchOutcome, std::string> run_settings_helper(const std::vector<std::string>& argv) {
    // Checked first because front() on an empty vector is undefined.
    if (argv.empty()) return std::unexpected(platform::os_error_text(EINVAL));
    // Looking the program up first gives a missing one the plain system error text instead of
    // GLib's spawn message. The path found is a new allocation.
    gchar* program = g_find_program_in_path(argv.front().c_str());
    if (program == nullptr) return std::unexpected(platform::os_error_text(ENOENT));
    std::vector<gchar*> args;
    args.push_back(program);
    // GLib's signature wants mutable pointers but the strings are not modified. They stay owned by
    // argv, which outlives the call, and the list must end with a null pointer.
    for (std::size_t i = 1; i < argv.size(); ++i) args.push_back(const_cast<gchar*>(argv[i].c_str()));
    args.push_back(nullptr);
    gchar* standard_error = nullptr;
    gint wait_status = 0;
    GError* error = nullptr;
    const gboolean started = g_spawn_sync(nullptr, args.data(), nullptr, G_SPAWN_STDIN_FROM_DEV_NULL, nullptr,
                                          nullptr, nullptr, &standard_error, &wait_status, &error);
    // Freed only now, since the first argument points to it during the spawn.
    g_free(program);
    if (!started) {
        std::string reason = error != nullptr ? error->message : "unknown error";
        if (error != nullptr) g_error_free(error);
        return std::unexpected(reason);
    }
    LaunchOutcome outcome;
    // Helper output may be in any encoding, so invalid bytes are replaced before the text reaches
    // logs and error answers.
    outcome.standard_error = commands::backend::utf8_lossy(standard_error != nullptr ? standard_error : "");
    g_free(standard_error);
    // A helper ended by a signal has no exit code; it did not succeed either.
    outcome.exit_code = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return outcome;
}

std::expected<std::string, std::string> set_as_default_pdf_handler(const SettingsLauncher& launcher) {
    append_log("⚙️ Attempting to set as default PDF handler");
    auto outcome = launcher(default_apps_panel_command());
    // No helper ran in this case, so the text carries the reason for the failed start; the next
    // check handles one that ran and failed, and quotes its standard error.
    if (!outcome) return std::unexpected("Failed to open Windows Settings: " + outcome.error());
    if (outcome->exit_code != 0) {
        append_log("Failed to open settings: " + outcome->standard_error);
        return std::unexpected("Failed to open default apps settings: " + outcome->standard_error);
    }
    append_log("Opened Windows default apps settings");
    return std::string("opened_dialog");
}

}  // namespace vq::app::desktop
