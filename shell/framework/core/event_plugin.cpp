/*
 * Lets pages listen to, drop and send events through the core's event registry and the app handle.
 * A call first passes the checks shared by all four commands, the command and the event name, and
 * then those of its own arguments. Bad arguments are rejected through the responder and still
 * return true, because the call has been answered; false is kept for unknown commands.
 */
#include "framework/core/event_plugin.h"

#include "framework/app/app_core.h"
#include "framework/app/app_handle.h"
#include "framework/ipc/command_args.h"

namespace vq::fw {

namespace {

class EventPlugin final : public Plugin {
  public:
    [[nodiscard]] std::string_view name() const override { return "event"; }

    bool handle_command(AppHandle& app, Invocation& call, const Responder& responder) override {
        const auto& command = call.plugin_command;
        // Comes before the argument checks, so an unknown command is reported as such and not as a
        // missing event. A new command must be added here as well as below.
        if (command != "listen" && command != "unlisten" && command != "emit" && command != "emit_to")
            return false;
        auto event = required_string(call, "event");
        if (!event) {
            responder.reject(event.error());
            return true;
        }
        if (!is_valid_event_name(*event)) {
            responder.reject(kInvalidEventNameText);
            return true;
        }
        if (command == "listen") return listen(app, call, *event, responder);
        if (command == "unlisten") {
            auto id = call.args.find("eventId");
            // Refuses a missing id, strings, fractions and negative numbers, so the conversion
            // below gets a value that fits.
            if (id == call.args.end() || !id->is_number_unsigned()) {
                responder.reject(invalid_args_text("eventId", command, "expected an event id"));
                return true;
            }
            // Passes the caller's own window label along with the id.
            app.core()->events.unlisten_page(call.window_label, *event, id->get<std::uint64_t>());
            responder.resolve(nullptr);
            return true;
        }
        // A call without a payload sends null.
        auto payload = call.args.value("payload", nlohmann::json(nullptr));
        if (command == "emit") {
            app.emit(*event, std::move(payload));
            responder.resolve(nullptr);
            return true;
        }
        if (command == "emit_to") {
            auto target = parse_event_target(call.args.value("target", nlohmann::json(nullptr)));
            if (!target) {
                responder.reject(invalid_args_text("target", command, target.error()));
                return true;
            }
            // This kind addresses no single label, so it goes out as a plain emit.
            if (target->kind == EventTarget::Kind::Any) {
                app.emit(*event, std::move(payload));
            } else {
                app.emit_to(target->label, *event, std::move(payload));
            }
            responder.resolve(nullptr);
            return true;
        }
        return false;
    }

  private:
    static bool listen(AppHandle& app, Invocation& call, const std::string& event,
                       const Responder& responder) {
        // Target and handler are both checked before anything is registered, so a rejected call
        // leaves no listener behind.
        auto target = parse_event_target(call.args.value("target", nlohmann::json(nullptr)));
        if (!target) {
            responder.reject(invalid_args_text("target", "listen", target.error()));
            return true;
        }
        auto handler = call.args.find("handler");
        if (handler == call.args.end() || !handler->is_number_unsigned()) {
            responder.reject(invalid_args_text("handler", "listen", "expected a callback id"));
            return true;
        }
        auto id =
            app.core()->events.listen_page(call.window_label, event, *target, handler->get<std::uint64_t>());
        // The page needs this id to unlisten later.
        responder.resolve(id);
        return true;
    }
};

}  // namespace

std::unique_ptr<Plugin> make_event_plugin() {
    return std::make_unique<EventPlugin>();
}

}  // namespace vq::fw
