/*
 * Assembles the desktop application from plugins, shared state and handlers, then runs it.
 * run_application settles the process environment first, registers everything on an AppBuilder,
 * has the context built on a separate thread and passes control to the event loop.
 * setup_application is called through the closure given to the builder and looks up by type the
 * stores, connection state and deep links that run_application registered with manage. The stores,
 * deep links and single-instance object are shared pointers, because plugins, managed state and
 * closures hold them at the same time.
 */
#include "app/lib.h"

#include <fmt/format.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands/backend/backend_commands.h"
#include "app/commands/connection/provisioning.h"
#include "app/commands/files/opened_files.h"
#include "app/commands/updater/update_config.h"
#include "app/commands/updater/update_runtime.h"
#include "app/commands/window/app_windows.h"
#include "app/deep_links.h"
#include "app/directory_drop/directory_drop_plugin.h"
#include "app/dispatch/backend_start_options.h"
#include "app/handed_over/handed_over_files.h"
#include "app/invoke_handler.h"
#include "app/launch_paths.h"
#include "app/manifest/manifest.h"
#include "app/navigation_guard.h"
#include "app/run_events.h"
#include "app/second_instance.h"
#include "app/state/connection_state.h"
#include "app/utils/folders.h"
#include "app/utils/logging.h"
#include "framework/app/app.h"
#include "framework/app/navigation_plugin.h"
#include "framework/app/page_painting.h"
#include "framework/plugins/deep_link/deep_link_plugin.h"
#include "framework/plugins/dialog/dialog_plugin.h"
#include "framework/plugins/fs/fs_plugin.h"
#include "framework/plugins/log/log_plugin.h"
#include "framework/plugins/notification/notification_plugin.h"
#include "framework/plugins/opener/opener_plugin.h"
#include "framework/plugins/shell/shell_plugin.h"
#include "framework/plugins/single_instance/single_instance_plugin.h"
#include "framework/plugins/store/store_plugin.h"
#include "framework/plugins/window_state/window_state_plugin.h"
#include "platform/credential_store/secret_service_store.h"
#include "platform/os_error.h"
#include "platform/process/user_cache.h"

namespace vq::app {

namespace {

// 8 MiB in bytes; the thread-creation error message below repeats the size in words, so change
// both together.
constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

std::filesystem::path framework_data_dir() {
    if (auto data_home = xdg_data_home()) return *data_home / manifest::kIdentifier;
    // The error_code overload reports a failure through its argument instead of throwing.
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored) / manifest::kIdentifier;
}

// Carries the input to the context thread and the outcome back. The result starts as an error
// because there is no context to hold before the thread has run.
struct ContextJob {
    manifest::EmbeddedAssets assets;
    std::expected<fw::Context, std::string> result = std::unexpected(std::string("not built"));
};

// Has the signature pthread_create requires. It moves the assets out of the job, so a job can be
// used for one build only; the outcome travels in the job, not in the return value.
void* build_context_on_thread(void* data) {
    auto* job = static_cast<ContextJob*>(data);
    job->result = manifest::build_app_context(std::move(job->assets));
    return nullptr;
}

// The context is built on a thread of its own with a large stack, the main thread waiting.
fw::Context build_context_or_exit(manifest::EmbeddedAssets assets) {
    // The job lives on this function's stack and the thread holds a pointer to it, so the join
    // below must come before any return.
    ContextJob job{std::move(assets)};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kContextThreadStack);
    pthread_t thread;
    const int created = pthread_create(&thread, &attributes, build_context_on_thread, &job);
    pthread_attr_destroy(&attributes);
    // pthread_create returns the error number itself and does not set errno, which is why
    // `created` is what gets turned into text.
    if (created != 0) {
        std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n",
                     platform::os_error_text(created).c_str());
        std::exit(1);
    }
    // Linux limits thread names to 15 characters; this one has 13.
    pthread_setname_np(thread, "context-build");
    // Until the join returns, the other thread may still be writing job.result, so it must not be
    // read earlier.
    pthread_join(thread, nullptr);
    if (!job.result) {
        std::fprintf(stderr, "the generated context failed during creation: %s\n",
                     job.result.error().c_str());
        std::exit(101);
    }
    return std::move(*job.result);
}

// Starts at 1 to pass over the program path and compares whole arguments, so "--automation=1" does
// not match "--automation".
bool has_argument(int argc, char** argv, const char* wanted) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], wanted) == 0) return true;
    }
    return false;
}

}  // namespace

// The order of the steps matters: provisioning is applied before any window is built, and
// remembered files are restored before the command line adds new ones. Failures of the handed-over
// store or the link registration are logged and setup goes on.
std::expected<void, std::string> setup_application(fw::AppHandle& app, const std::vector<std::string>& args) {
    append_log("🚀 Vasten Quire setup started");
    auto stores = app.state<fw::StoreRegistry>();
    auto connection = app.state<state::AppConnectionState>();
    auto deep_links = app.state<fw::DeepLinkService>();
    // The last test looks inside the service, since the service object can be registered while its
    // `links` member is still empty.
    if (!stores || !connection || !deep_links || !deep_links->links)
        return std::unexpected("the application was assembled without its stores or deep links");

    auto show_warning = [](std::string title, std::string text) {
        fw::dialog::show_message_box(nullptr, std::move(title), std::move(text),
                                     fw::dialog::MessageKind::warning, {});
    };
    if (auto provisioned = commands::connection::apply_provisioning_file(*stores, *connection, show_warning);
        !provisioned) {
        append_log(fmt::format("⚠️ Failed to apply provisioning file: {}", provisioned.error()));
        // The handle is captured by value, so the callback does not depend on the `app` reference
        // of this call.
        fw::dialog::show_message_box(nullptr, std::string(kManagedSettingsErrorTitle),
                                     managed_settings_error_text(provisioned.error()),
                                     fw::dialog::MessageKind::error, [app] { app.exit(1); });
        // Reports success although no window was built, so that the message box decides how the
        // process ends; the remaining steps, the backend start among them, are skipped.
        return {};
    }

    if (auto remembered = stores->open(handed_over::kStoreFile)) {
        handed_over::restore_and_remember(app, *remembered);
    } else {
        append_log(fmt::format("⚠️ Failed to open the handed-over files store: {}", remembered.error()));
    }
    if (auto window = commands::window::build_main_window(app); !window) {
        append_log(fmt::format("❌ Failed to build main window: {}", window.error()));
        return std::unexpected(window.error());
    }

    // Starts at 1 because the first argument is the program path. Arguments that name no existing
    // file or folder, such as flags and link addresses, drop out here.
    for (auto& path : existing_path_arguments(args, 1)) {
        append_log(fmt::format("📂 Initial file from command line: {}", path));
        handed_over::hand_over(app, {path});
        // The path is moved away here, so the log line and the hand-over, which still need it,
        // have to come first.
        commands::files::remember_opened_file(std::move(path));
    }

    if (auto registered = deep_links->links->register_all(); !registered)
        append_log(fmt::format("⚠️ Failed to register deep link handler: {}", registered.error()));
    // Links that came with this launch are dispatched directly; links that arrive later come
    // through the event listened for below.
    if (auto urls = deep_links->links->current_urls()) {
        for (const auto& url : *urls) dispatch_deep_link(app, url);
    }
    // The closure keeps its own copy of the handle, because it is called after this function has
    // returned.
    app.listen(fw::deep_link::kNewUrlEvent,
               [app](const nlohmann::json& payload) { on_deep_link_urls(app, payload); });

    // Started last, once the window, the files and the links have been dealt with.
    commands::backend::start_backend_in_background(dispatch::backend_start_options(app));

    append_log("🔍 DEBUG: Setup completed");
    return {};
}

void run_application(int argc, char** argv) {
    // First of all, before any library reads the cache folder: the page process's sandbox
    // then shares this application's cache folder, not the user's whole one.
    if (auto confined = platform::confine_user_cache("vasten-quire"); !confined) {
        std::fprintf(stderr, "The page process shares the user's cache folder: %s\n",
                     confined.error().c_str());
    }
    // Also before any thread runs: the page processes start with this environment.
    fw::choose_page_painting();
    // Copied into strings once; the deep-link plugin, the single-instance plugin and the setup
    // closure all receive this same list.
    const std::vector<std::string> launch_args(argv, argv + argc);
    // Used for the store registry here and for the context further down, so both work in the same
    // folder.
    const auto data_dir = framework_data_dir();
    auto stores = std::make_shared<fw::StoreRegistry>(data_dir);
    auto deep_links = std::make_shared<fw::DeepLinkService>();
    auto instance = std::make_shared<fw::single_instance::SingleInstancePlugin>(app_data_dir());

    // Plugins in their fixed order. Not built here: "http" (8th) and "updater"
    // (12th) have no page commands the front end calls, the update commands being
    // the application's own.
    fw::AppBuilder builder;
    builder.plugin(fw::make_navigation_plugin("navigation-guard", block_disallowed_navigation));
    builder.plugin(fw::make_log_plugin(fw::log::Level::info));
    builder.plugin(fw::make_opener_plugin());
    builder.plugin(directory_drop::directory_drop_plugin());
    builder.plugin(fw::make_shell_plugin());
    builder.plugin(fw::make_fs_plugin());
    builder.plugin(fw::make_dialog_plugin());
    builder.plugin(fw::make_store_plugin(stores));
    builder.plugin(fw::make_deep_link_plugin(deep_links, launch_args));
    builder.plugin(fw::make_notification_plugin());
    builder.plugin(fw::make_window_state_plugin());
    builder.manage(std::make_shared<state::AppConnectionState>());
    builder.manage(stores);
    builder.manage(deep_links);
    builder.manage(instance);
    // The explicit conversion registers the store under the CredentialStore interface, so lookups
    // by type use the interface and not the concrete class.
    builder.manage(
        std::shared_ptr<platform::CredentialStore>(std::make_shared<platform::SecretServiceStore>()));
    {
        // Captured now: once an update swaps the install folder, /proc/self/exe names the old file.
        auto updates = std::make_shared<commands::updater::UpdateRuntime>();
        updates->config = commands::updater::updater_config_for_this_process();
        // Without a launch command the runtime keeps its default `launch` value, and startup
        // continues.
        if (auto launch = commands::updater::launch_command_of_this_process()) updates->launch = *launch;
        // The closure holds its own shared pointer, so the plugin object stays alive for as long
        // as the update runtime may call it.
        updates->release_single_instance = [instance] { instance->release(); };
        builder.manage(updates);
    }
    builder.plugin(fw::make_single_instance_plugin(
        instance, launch_args, [](fw::AppHandle& app, std::vector<std::string> args, std::string cwd) {
            on_second_instance(app, args, cwd);
        }));
    // The argument list is captured by value, as the closure is stored in the builder and called
    // later.
    builder.setup([launch_args](fw::AppHandle& app) { return setup_application(app, launch_args); });
    builder.invoke_handler(invoke_handler);
    builder.automation(has_argument(argc, argv, "--automation"));

    auto context = build_context_or_exit(manifest::embedded_assets());
    // Has to be set before the context is moved into build.
    context.data_dir = data_dir;

    auto app = builder.build(std::move(context));
    if (!app) {
        // A failed build ends the process with code 1, while a context that cannot be created ends
        // it with 101, so the two can be told apart from outside.
        std::fprintf(stderr, "error while building the application: %s\n", app.error().c_str());
        std::exit(1);
    }
    app->run(on_run_event);
}

// The provisioning error is inserted unchanged as a paragraph of its own between the fixed opening
// and the advice.
std::string managed_settings_error_text(const std::string& error) {
    return fmt::format(
        "Vasten Quire could not apply your managed settings and cannot start.\n\n{}\n\nContact your "
        "administrator to correct the provisioning file or restore access to the settings store, then "
        "restart Vasten Quire.",
        error);
}

}  // namespace vq::app
