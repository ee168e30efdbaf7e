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

#include "app/manifest/manifest.h"
#include "app/utils/folders.h"
#include "app/utils/logging.h"
#include "framework/app/app.h"
#include "framework/app/navigation_plugin.h"
#include "framework/plugins/fs/fs_plugin.h"
#include "framework/plugins/opener/opener_plugin.h"
#include "framework/plugins/shell/shell_plugin.h"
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

fw::WindowConfig main_window_config() {
    fw::WindowConfig config;
    config.label = "main";
    config.page = "/";
    config.title = std::string(manifest::kProductName);
    config.width = 1280;
    config.height = 800;
    config.min_width = 1030;
    config.min_height = 600;
    config.resizable = true;
    config.decorations = true;        // the platform's own frame on Linux
    config.native_drag_drop = false;  // the page takes drops on the main window
    return config;
}

std::expected<void, std::string> setup_application(fw::AppHandle& app) {
    append_log("🚀 Vasten Quire setup started");
    if (auto window = app.create_window(main_window_config()); !window) {
        append_log(fmt::format("❌ Failed to build main window: {}", window.error()));
        return std::unexpected(window.error());
    }
    append_log("🔍 DEBUG: Setup completed");
    return {};
}

// Stands in for the command dispatcher until it lands: answers the two commands
// that need nothing but the package information.
bool invoke_handler(fw::AppHandle& app, fw::Invocation& call, const fw::Responder& responder) {
    if (call.command == "get_app_version") {
        responder.resolve(app.package_info().version);
        return true;
    }
    if (call.command == "get_desktop_os") {
        responder.resolve("linux");
        return true;
    }
    return false;
}

bool has_argument(int argc, char** argv, const char* wanted) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], wanted) == 0) return true;
    }
    return false;
}

std::optional<std::string> lower_host(GUri* uri) {
    const char* host = g_uri_get_host(uri);
    if (host == nullptr || *host == '\0') return std::nullopt;
    gchar* lowered = g_ascii_strdown(host, -1);
    std::string out(lowered);
    g_free(lowered);
    return out;
}

}  // namespace

bool is_allowed_navigation_url(std::string_view url) {
    GUri* uri = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr) return false;
    gchar* scheme_text = g_ascii_strdown(g_uri_get_scheme(uri), -1);
    const std::string scheme(scheme_text);
    g_free(scheme_text);
    bool allowed = false;
    if (scheme == "tauri" || scheme == "about" || scheme == "blob" || scheme == "data") {
        allowed = true;
    } else if (scheme == "http" || scheme == "https") {
        auto host = lower_host(uri);
        allowed = host && (*host == "localhost" || *host == "127.0.0.1" || *host == "tauri.localhost");
    }
    g_uri_unref(uri);
    return allowed;
}

bool block_disallowed_navigation(std::string_view /*window_label*/, std::string_view url) {
    if (is_allowed_navigation_url(url)) return true;
    append_log(fmt::format("🚫 Blocked webview navigation to: {}", url));
    return false;
}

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

    auto app = builder.build(std::move(context));
    if (!app) {
        std::fprintf(stderr, "error while building the application: %s\n", app.error().c_str());
        std::exit(1);
    }
    app->run([](fw::AppHandle&, fw::RunEvent&) {});
}

}  // namespace vq::app
