#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "framework/app/run_event.h"
#include "framework/ipc/invocation.h"
#include "framework/ipc/responder.h"

typedef struct _WebKitWebView WebKitWebView;

namespace vq::fw {

class AppHandle;

// A plugin adds commands ("plugin:<name>|<command>"), page scripts and hooks to
// the application. Every hook runs on the main thread.
class Plugin {
  public:
    virtual ~Plugin() = default;

    // The name pages address it by; unique in an application.
    [[nodiscard]] virtual std::string_view name() const = 0;

    // Runs once, in registration order, before the setup closure. An error stops
    // the start-up; a plugin may also end the process here.
    virtual std::expected<void, std::string> initialize(AppHandle& /*app*/) { return {}; }

    // A call of "plugin:<name>|<cmd>" that the capability allowed; `invocation.plugin_command`
    // holds <cmd>. Answer through the responder (now or later, from any thread) and
    // return true, or return false to have the call answered "Command {} not found".
    virtual bool handle_command(AppHandle& /*app*/, Invocation& /*invocation*/,
                                const Responder& /*responder*/) {
        return false;
    }

    // Script run at document start in the application's own pages, after the bridge.
    [[nodiscard]] virtual std::optional<std::string> page_script() const { return std::nullopt; }

    // Before each navigation of a window's web view; false refuses it.
    virtual bool on_navigation(std::string_view /*window_label*/, std::string_view /*url*/) { return true; }

    // A window's web view exists; its page has not loaded yet.
    virtual void on_web_view_created(std::string_view /*window_label*/, WebKitWebView* /*view*/) {}

    // Sees every run event before the application's handler.
    virtual void on_run_event(AppHandle& /*app*/, const RunEvent& /*event*/) {}

    // AppHandle::cleanup_before_exit and the end of the process call this; may run more than once.
    virtual void cleanup_before_exit() {}
};

}  // namespace vq::fw
