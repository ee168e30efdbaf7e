#include "framework/ipc/message_channel.h"

#include "framework/app/app_core.h"
#include "framework/app/main_loop.h"
#include "framework/ipc/bridge_script.h"
#include "framework/ipc/bytes_delivery.h"
#include "framework/ipc/reply_envelope.h"

namespace vq::fw {

namespace {

struct ChannelData {
    std::weak_ptr<AppCore> core;
    std::string label;
};

std::map<std::string, std::string> header_map(const nlohmann::json& headers) {
    std::map<std::string, std::string> out;
    if (!headers.is_object()) return out;
    for (const auto& [name, value] : headers.items()) {
        if (value.is_string()) out[name] = value.get<std::string>();
    }
    return out;
}

// The reply must be built on the main thread, in the JavaScript context the message came from.
ReplySink script_reply_sink(const ChannelData& channel, WebKitScriptMessageReply* reply,
                            JSCContext* context) {
    webkit_script_message_reply_ref(reply);
    g_object_ref(context);
    return [core = channel.core, label = channel.label, reply, context](Reply answer) {
        run_on_main_loop([core, label, reply, context, answer = std::move(answer)]() mutable {
            std::uint64_t ticket = 0;
            if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&answer)) {
                auto app = core.lock();
                WindowRecord* record = app ? app->find_window(label) : nullptr;
                if (record != nullptr) {
                    ticket = app->next_bytes_ticket++;
                    app->bytes_delivery.deliver(record->view, ticket, std::move(*bytes));
                }
            }
            const std::string text = reply_envelope(answer, ticket);
            JSCValue* value = jsc_value_new_string(context, text.c_str());
            webkit_script_message_reply_return_value(reply, value);
            g_object_unref(value);
            webkit_script_message_reply_unref(reply);
            g_object_unref(context);
        });
    };
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer user_data) {
    auto* data = static_cast<ChannelData*>(user_data);
    gchar* text = jsc_value_to_json(message, 0);
    auto parsed = nlohmann::json::parse(text ? text : "", nullptr, false);
    g_free(text);
    const bool well_formed = parsed.is_object() && parsed.contains("cmd") && parsed["cmd"].is_string();
    Invocation invocation;
    if (well_formed) invocation.command = parsed["cmd"].get<std::string>();
    Responder responder(invocation.command, script_reply_sink(*data, reply, jsc_value_get_context(message)));
    auto core = data->core.lock();
    if (!core) return TRUE;  // the responder rejects the dropped call
    if (!well_formed) {
        responder.reject("invalid command message");
        return TRUE;
    }
    invocation.args = parsed.value("args", nlohmann::json::object());
    invocation.headers = header_map(parsed.value("headers", nlohmann::json::object()));
    invocation.window_label = data->label;
    if (auto* record = core->find_window(data->label); record != nullptr && record->view != nullptr) {
        const gchar* uri = webkit_web_view_get_uri(record->view);
        invocation.url = uri ? uri : "";
    }
    core->route(std::move(invocation), responder);
    return TRUE;
}

}  // namespace

void attach_message_channel(const std::shared_ptr<AppCore>& core, WebKitUserContentManager* manager,
                            const std::string& window_label) {
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, kIpcMessageHandler,
                                                                           nullptr);
    auto* data = new ChannelData{core, window_label};
    std::string signal = std::string("script-message-with-reply-received::") + kIpcMessageHandler;
    g_signal_connect_data(
        manager, signal.c_str(), G_CALLBACK(on_script_message), data,
        [](gpointer user_data, GClosure*) { delete static_cast<ChannelData*>(user_data); }, GConnectFlags{});
}

}  // namespace vq::fw
