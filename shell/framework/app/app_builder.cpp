/*
 * Collects what an application registers and turns it into a running core with a configured WebKit
 * context. The registration methods never fail on the spot: they note errors, and build reports
 * the first one before touching the display. build then moves everything into an AppCore,
 * initialises the plugins, and only afterwards creates the web context and attaches the
 * application scheme and the download handler. Because the members are moved out, a builder is
 * good for one build.
 */
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

#include "framework/app/app.h"
#include "framework/app/app_core.h"
#include "framework/automation/automation.h"
#include "framework/core/app_plugin.h"
#include "framework/core/event_plugin.h"
#include "framework/downloads/download_handler.h"
#include "framework/ipc/command_router.h"
#include "framework/scheme/app_scheme.h"
#include "platform/fs/private_dirs.h"

namespace vq::fw {

namespace {

std::expected<WebKitWebContext*, std::string> make_bare_web_context(const std::filesystem::path& data_dir) {
    // Without a data folder nothing is kept on disk: the context is ephemeral and no folders are
    // made.
    if (data_dir.empty()) return webkit_web_context_new_ephemeral();
    const auto data = (data_dir / "webview" / "data").string();
    const auto cache = (data_dir / "webview" / "cache").string();
    // Both folders must exist before WebKit is given them, so a failure here stops the build with
    // the folder's name in the message.
    for (const auto& folder : {data, cache}) {
        if (auto made = vq::platform::create_private_directories(folder); !made) {
            return std::unexpected(fmt::format("cannot create the data folder {}: {}", folder, made.error()));
        }
    }
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    // The context holds its own reference to the manager, so the one from the constructor is
    // dropped here.
    g_object_unref(manager);
    return context;
}

// The web process extension that gives the bridge its channel (top-level page
// only) lives in "web-extensions" beside the executable.
std::filesystem::path web_extensions_folder() {
    // The link names the running executable, so the folder is found whatever the working directory
    // is. If it cannot be read, the empty path tells both callers to go without the extension.
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path() / "web-extensions";
}

void load_web_extensions(WebKitWebContext* context) {
    const auto folder = web_extensions_folder();
    if (folder.empty()) return;
    webkit_web_context_set_web_extensions_directory(context, folder.c_str());
    // The extension serves only pages of the application's own origin.
    webkit_web_context_set_web_extensions_initialization_user_data(
        context, g_variant_new_string(std::string(kAppOrigin).c_str()));
}

// Text fields that ask for spell checking get it from the system's hunspell
// dictionaries, in the user's languages; WebKit skips those it has no dictionary for.
void enable_spell_checking(WebKitWebContext* context) {
    std::vector<std::string> names;
    // The list also carries variants with an encoding or modifier. For de_DE.UTF-8, de_DE, de and
    // C, only de_DE and de are kept.
    for (const gchar* const* name = g_get_language_names(); name && *name; ++name) {
        const std::string_view language(*name);
        const bool plain =
            language != "C" && language != "POSIX" && language.find_first_of(".@") == std::string_view::npos;
        if (plain) names.emplace_back(language);
    }
    // A plain C locale leaves no names, so American English stands in.
    if (names.empty()) names.emplace_back("en_US");
    // These pointers refer to the strings in names, which must not change from here on. WebKit
    // expects the array to end with a null.
    std::vector<const gchar*> list;
    for (const auto& language : names) list.push_back(language.c_str());
    list.push_back(nullptr);
    webkit_web_context_set_spell_checking_languages(context, list.data());
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

// The web processes, which parse whatever documents the user opens, run in WebKit's
// bubblewrap sandbox: they see the system's libraries, fonts and display, the web
// process extension (read-only) and none of the user's files. Files reach the page
// through the shell's commands, which run outside it.
void enable_web_process_sandbox(WebKitWebContext* context) {
    // WebKit accepts this only before the context has started a web process, so it has to happen
    // while the context is still being set up.
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    const auto extensions = web_extensions_folder();
    std::error_code error;
    // The overload with an error code reports a missing folder as false instead of throwing.
    if (!extensions.empty() && std::filesystem::is_directory(extensions, error)) {
        webkit_web_context_add_path_to_sandbox(context, extensions.c_str(), TRUE);
    }
}

std::expected<WebKitWebContext*, std::string> make_web_context(const std::filesystem::path& data_dir) {
    auto made = make_bare_web_context(data_dir);
    // All three settings are applied before the context is handed out, so no page can start
    // without them. A failed context passes through with its error.
    if (made) {
        enable_web_process_sandbox(*made);
        load_web_extensions(*made);
        enable_spell_checking(*made);
    }
    return made;
}

}  // namespace

AppBuilder::AppBuilder() = default;

// Refuses a null plugin and a second one with the same name, since commands and configuration are
// looked up by plugin name. The refused plugin is dropped and the error makes build fail.
AppBuilder& AppBuilder::plugin(std::unique_ptr<Plugin> plugin) {
    if (!plugin) {
        errors_.push_back("a plugin could not be constructed");
        return *this;
    }
    for (const auto& existing : plugins_) {
        if (existing->name() == plugin->name()) {
            errors_.push_back(fmt::format("plugin `{}` is registered twice", plugin->name()));
            return *this;
        }
    }
    plugins_.push_back(std::move(plugin));
    return *this;
}

AppBuilder& AppBuilder::manage_erased(std::type_index type, std::shared_ptr<void> state) {
    // emplace leaves the first state in place when the type is already there.
    if (!states_.emplace(type, std::move(state)).second) {
        errors_.push_back(fmt::format("state for type `{}` is already managed", type.name()));
    }
    return *this;
}

AppBuilder& AppBuilder::setup(SetupFn setup) {
    setup_ = std::move(setup);
    return *this;
}

AppBuilder& AppBuilder::invoke_handler(InvokeHandler handler) {
    invoke_handler_ = std::move(handler);
    return *this;
}

AppBuilder& AppBuilder::automation(bool enabled) {
    automation_ = enabled;
    return *this;
}

std::expected<App, std::string> AppBuilder::build(Context context) {
    if (!errors_.empty()) return std::unexpected(errors_.front());
    // Reports a missing display as an error, where gtk_init would end the process.
    if (!gtk_init_check(nullptr, nullptr)) return std::unexpected("cannot open the display");

    // The framework's own command groups come after the application's plugins.
    auto plugins = std::move(plugins_);
    plugins.push_back(make_event_plugin());
    plugins.push_back(make_app_plugin());
    plugins.push_back(make_window_plugin());

    auto core = std::make_shared<AppCore>(std::move(context), std::move(plugins), std::move(states_));
    core->setup = std::move(setup_);
    core->invoke_handler = std::move(invoke_handler_);
    core->automation = automation_;
    // Must be set before the plugins are initialised: run_on_main_thread_sync compares against it,
    // and a call made here would otherwise wait for a loop that is not running yet.
    core->main_thread = std::this_thread::get_id();

    auto app = core->handle();
    for (const auto& plugin : core->plugins) {
        // The first failure ends the build, and later plugins are not initialised. The web context
        // does not exist yet at this point, so a plugin cannot use it here.
        if (auto ready = plugin->initialize(app); !ready) {
            return std::unexpected(
                fmt::format("plugin `{}` failed to initialise: {}", plugin->name(), ready.error()));
        }
    }

    auto web_context = make_web_context(core->context.data_dir);
    if (!web_context) return std::unexpected(web_context.error());
    core->web_context = *web_context;
    register_app_scheme(core, core->web_context);
    downloads::attach_download_handler(core->web_context, downloads::desktop_download_settings());
    if (core->automation) enable_automation(core);
    return App(core);
}

}  // namespace vq::fw
