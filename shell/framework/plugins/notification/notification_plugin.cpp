/*
 * Answers the page's notification commands: the call's options become a checked notification,
 * which is passed on for sending, and the outcome goes back through the responder. Bad options and
 * a failed send reject the call with a text, while a successful send resolves it with null. A
 * command not known here gets no answer and is reported as not handled.
 */
#include "framework/plugins/notification/notification_plugin.h"

#include "framework/ipc/command_args.h"

namespace vq::fw {

namespace {

class NotificationPlugin final : public Plugin {
  public:
    [[nodiscard]] std::string_view name() const override { return "notification"; }

    bool handle_command(AppHandle& /*app*/, Invocation& call, const Responder& responder) override {
        const auto& command = call.plugin_command;
        if (command == "is_permission_granted") {
            responder.resolve(notification::is_permission_granted());
        } else if (command == "request_permission") {
            responder.resolve(notification::request_permission());
        } else if (command == "notify") {
            // A call without options yields a JSON null here, which the parser refuses as not an
            // object, so a missing argument is rejected like a malformed one.
            auto wanted = notification_from_options(call.args.value("options", nlohmann::json()));
            if (!wanted) {
                responder.reject(invalid_args_text("options", call.command, wanted.error()));
            } else if (auto sent = notification::notify(nullptr, *wanted); !sent) {
                responder.reject(sent.error());
            } else {
                responder.resolve(nullptr);
            }
        } else {
            return false;
        }
        return true;
    }
};

}  // namespace

std::expected<notification::Notification, std::string> notification_from_options(
    const nlohmann::json& options) {
    if (!options.is_object()) return std::unexpected("expected an object with a title");
    auto title = options.find("title");
    if (title == options.end() || !title->is_string()) return std::unexpected("missing field `title`");
    notification::Notification wanted{title->get<std::string>(), {}};
    // An absent body and an explicit null both leave the body empty; a number such as 2 is an
    // error and is not converted.
    if (auto body = options.find("body"); body != options.end() && !body->is_null()) {
        if (!body->is_string()) return std::unexpected("`body` must be a string");
        wanted.body = body->get<std::string>();
    }
    return wanted;
}

std::unique_ptr<Plugin> make_notification_plugin() {
    return std::make_unique<NotificationPlugin>();
}

}  // namespace vq::fw
