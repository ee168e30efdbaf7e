#include "app/lib.h"

#include <fmt/format.h>
#include <glib.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "app/commands/window/app_windows.h"
#include "app/invoke_handler.h"
#include "app/commands/updater/update_config.h"
#include "app/commands/updater/update_runtime.h"
#include "app/manifest/manifest.h"
#include "app/navigation_guard.h"
#include "app/run_events.h"
#include "app/state/connection_state.h"
#include "app/utils/folders.h"
#include "app/utils/logging.h"
#include "framework/app/app.h"
#include "framework/app/navigation_plugin.h"
#include "framework/plugins/fs/fs_plugin.h"
#include "framework/plugins/opener/opener_plugin.h"
#include "framework/plugins/shell/shell_plugin.h"
#include "framework/plugins/store/store.h"
#include "platform/credential_store/secret_service_store.h"
#include "platform/os_error.h"

namespace vq::app {

namespace {

constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

std::filesystem::path framework_data_dir() {
    if (auto data_home = xdg_data_home()) return *data_home / manifest::kIdentifier;
    std::error_code ignored;
    return std::filesystem::temp_directory_path(ignored) / manifest::kIdentifier;
}

struct ContextJob {
    manifest::EmbeddedAssets assets;
    std::expected<fw::Context, std::string> result = std::unexpected(std::string("not built"));
};

void* build_context_on_thread(void* data) {
    auto* job = static_cast<ContextJob*>(data);
    job->result = manifest::build_app_context(std::move(job->assets));
    return nullptr;
}

// The context is built on a thread of its own with a large stack, the main thread waiting.
fw::Context build_context_or_exit(manifest::EmbeddedAssets assets) {
    ContextJob job{std::move(assets)};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kContextThreadStack);
    pthread_t thread;
    const int created = pthread_create(&thread, &attributes, build_context_on_thread, &job);
    pthread_attr_destroy(&attributes);
    if (created != 0) {
        std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n",
                     platform::os_error_text(created).c_str());
        std::exit(1);
    }
    pthread_setname_np(thread, "context-build");
    pthread_join(thread, nullptr);
    if (!job.result) {
        std::fprintf(stderr, "the generated context failed during creation: %s\n",
                     job.result.error().c_str());
        std::exit(101);
    }
    return std::move(*job.result);
}

std::expected<void, std::string> setup_application(fw::AppHandle& app) {
    append_log("🚀 Vasten Quire setup started");
    if (auto window = commands::window::build_main_window(app); !window) {
        append_log(fmt::format("❌ Failed to build main window: {}", window.error()));
        return std::unexpected(window.error());
    }
    append_log("🔍 DEBUG: Setup completed");
    return {};
}

bool has_argument(int argc, char** argv, const char* wanted) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], wanted) == 0) return true;
    }
    return false;
}

}  // namespace

void run_application(int argc, char** argv) {
    // Plugins in their fixed order; the ones not built yet slot in where named:
    //   1 navigation-guard   2 log            3 opener        4 directory-drop
    //   5 shell              6 fs             7 dialog        8 http
    //   9 store             10 deep-link     11 notification 12 updater
    //  13 window-state       (managed AppConnectionState)    14 single-instance
    fw::AppBuilder builder;
    builder.plugin(fw::make_navigation_plugin("navigation-guard", block_disallowed_navigation));
    builder.plugin(fw::make_opener_plugin());
    builder.plugin(fw::make_shell_plugin());
    builder.plugin(fw::make_fs_plugin());
    builder.setup(setup_application);
    builder.invoke_handler(invoke_handler);
    builder.automation(has_argument(argc, argv, "--automation"));

    auto context = build_context_or_exit(manifest::embedded_assets());
    context.data_dir = framework_data_dir();

    // ---- Managed state the commands take from the application handle ----
    builder.manage(std::make_shared<fw::StoreRegistry>(context.data_dir));
    builder.manage(std::make_shared<state::AppConnectionState>());
    builder.manage<platform::CredentialStore>(std::make_shared<platform::SecretServiceStore>());
    {
        auto updates = std::make_shared<commands::updater::UpdateRuntime>();
        updates->config = commands::updater::updater_config_for_this_process();
        if (auto launch = commands::updater::launch_command_of_this_process()) updates->launch = *launch;
        builder.manage(updates);
    }
    // ---- end of managed state ----

    auto app = builder.build(std::move(context));
    if (!app) {
        std::fprintf(stderr, "error while building the application: %s\n", app.error().c_str());
        std::exit(1);
    }
    app->run(on_run_event);
}

}  // namespace vq::app
