/*
 * Connects WebKit's automation signals to the application. When a session starts, it is told the
 * application's name and version and gets a handler that answers requests for a web view with one
 * that already exists. Both handlers hold the core weakly, so a connected signal does not keep it
 * alive, and they do nothing once it is gone.
 */
#include "framework/automation/automation.h"

#include <cstdio>

#include "framework/app/app_core.h"

namespace vq::fw {

namespace {

struct SemanticVersion {
    guint64 major = 0;
    guint64 minor = 0;
    guint64 micro = 0;
};

SemanticVersion parse_version(const std::string& text) {
    SemanticVersion version;
    // Parts that are missing or unreadable stay 0: "1.2" gives 1.2.0, and "2.1.3-beta" gives
    // 2.1.3.
    std::sscanf(text.c_str(), "%lu.%lu.%lu", &version.major, &version.minor, &version.micro);
    return version;
}

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
    auto core = static_cast<std::weak_ptr<AppCore>*>(data)->lock();
    if (!core) return nullptr;
    // Prefers "main"; otherwise takes the first label that still has a record, and null when there
    // is no window.
    if (auto* main = core->find_window("main")) return main->view;
    for (const auto& label : core->labels()) {
        if (auto* record = core->find_window(label)) return record->view;
    }
    return nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto core = static_cast<std::weak_ptr<AppCore>*>(data)->lock();
    if (!core) return;
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, core->context.package.name.c_str());
    auto version = parse_version(core->context.package.version);
    webkit_application_info_set_version(info, version.major, version.minor, version.micro);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    // The handler owns a weak pointer of its own, which GLib deletes along with the closure.
    g_signal_connect_data(
        session, "create-web-view", G_CALLBACK(on_create_web_view), new std::weak_ptr<AppCore>(core),
        [](gpointer user_data, GClosure*) { delete static_cast<std::weak_ptr<AppCore>*>(user_data); },
        GConnectFlags{});
}

}  // namespace

void enable_automation(const std::shared_ptr<AppCore>& core) {
    webkit_web_context_set_automation_allowed(core->web_context, TRUE);
    g_signal_connect_data(
        core->web_context, "automation-started", G_CALLBACK(on_automation_started),
        new std::weak_ptr<AppCore>(core),
        [](gpointer user_data, GClosure*) { delete static_cast<std::weak_ptr<AppCore>*>(user_data); },
        GConnectFlags{});
}

}  // namespace vq::fw
