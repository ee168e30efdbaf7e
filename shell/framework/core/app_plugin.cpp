/*
 * Answers three read-only queries from the application's fixed context, each at once on the
 * calling thread.
 */
#include "framework/core/app_plugin.h"

#include "framework/app/app_handle.h"

namespace vq::fw {

namespace {

class AppInfoPlugin final : public Plugin {
  public:
    [[nodiscard]] std::string_view name() const override { return "app"; }

    bool handle_command(AppHandle& app, Invocation& call, const Responder& responder) override {
        // The bare command, without the plugin prefix: "version" for "plugin:app|version".
        const auto& command = call.plugin_command;
        if (command == "name") {
            responder.resolve(app.package_info().name);
        } else if (command == "version") {
            responder.resolve(app.package_info().version);
        } else if (command == "identifier") {
            responder.resolve(app.context().identifier);
        } else {
            // Nothing has been sent through the responder yet, so the caller can still answer the
            // call as unknown.
            return false;
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<Plugin> make_app_plugin() {
    return std::make_unique<AppInfoPlugin>();
}

}  // namespace vq::fw
