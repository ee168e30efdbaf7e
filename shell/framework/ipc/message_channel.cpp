/*
 * Receives a window's command calls as WebKit user messages and sends each answer back as the
 * reply to its message. on_user_message sorts messages by name; handle_call checks the shape,
 * builds an Invocation and hands it to the core's router with a Responder. The answer may come
 * later and from another thread, so the sink holds the message and does its work on the main loop.
 * Raw bytes travel apart from the JSON text in both directions: a body comes in through a lent
 * descriptor, an answer goes out through bytes_delivery under a ticket.
 */
#include "framework/ipc/message_channel.h"

#include <fmt/format.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include "framework/app/app_core.h"
#include "framework/app/main_loop.h"
#include "framework/ipc/bridge_script.h"
#include "framework/ipc/bytes_delivery.h"
#include "framework/ipc/huge_pages.h"
#include "framework/ipc/reply_envelope.h"
#include "framework/ipc/sealed_memory.h"
#include "framework/plugins/log/log.h"
#include "webext/channel_names.h"

namespace vq::fw {

namespace {

constexpr std::string_view kBridgeLogTarget = "vq::bridge";

// What the signal handler knows about its window. The core is held weakly, so a connected view
// does not keep the application alive.
struct ChannelData {
    std::weak_ptr<AppCore> core;
    std::string label;
};

// Entries whose value is not a string are skipped, and anything but an object gives an empty map.
std::map<std::string, std::string> header_map(const nlohmann::json& headers) {
    std::map<std::string, std::string> out;
    if (!headers.is_object()) return out;
    for (const auto& [name, value] : headers.items()) {
        if (value.is_string()) out[name] = value.get<std::string>();
    }
    return out;
}

// The reply goes back on the main thread, as the answer to the page's message.
ReplySink user_message_reply_sink(const ChannelData& channel, WebKitUserMessage* message) {
    // This reference keeps the message alive until the reply is sent, and the unref after sending
    // gives it back. The two balance only if the sink runs exactly once, which Responder sees to.
    g_object_ref(message);
    return [core = channel.core, label = channel.label, message](Reply answer) {
        run_on_main_loop([core, label, message, answer = std::move(answer)]() mutable {
            // Stays 0 when the answer is not bytes, or when the application or the window has gone
            // by the time this runs. The window is looked up by label here because it may have
            // closed while the command was working.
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
            webkit_user_message_send_reply(
                message, webkit_user_message_new(webext::kCallMessage, g_variant_new_string(text.c_str())));
            g_object_unref(message);
        });
    };
}

// Names that differ only in case fall together and the last in map order wins: with Path and path,
// the value of path stays, since capitals sort first.
std::map<std::string, std::string> lower_case_names(std::map<std::string, std::string> headers) {
    std::map<std::string, std::string> out;
    for (auto& [name, value] : headers) {
        std::string key(name);
        for (auto& c : key) c = static_cast<char>(g_ascii_tolower(c));
        out[std::move(key)] = std::move(value);
    }
    return out;
}

// The body of a call with raw bytes, copied out of the shared memory the web
// process extension lent; nothing when the message carries none or the memory
// could change size under the copy.
std::optional<std::vector<std::uint8_t>> lent_body(WebKitUserMessage* message, std::uint64_t length) {
    GUnixFDList* fds = webkit_user_message_get_fd_list(message);
    if (fds == nullptr || g_unix_fd_list_get_length(fds) != 1) return std::nullopt;
    // This call returns a duplicate of the descriptor, so it is closed here while the list keeps
    // its own.
    const int fd = g_unix_fd_list_get(fds, 0, nullptr);
    if (fd < 0) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> body;
    // The length is only what the sender claims. It is checked against the memfd's real size
    // before the buffer is allocated, so a claim that is too large costs no memory.
    if (readable_shared_memory(fd, length)) {
        auto bytes = large_byte_buffer(length);
        // The room is already reserved, so this does not reallocate and the advised pages are the
        // ones that get filled.
        bytes.resize(length);
        if (read_exactly(fd, bytes.data(), bytes.size())) body = std::move(bytes);
    }
    ::close(fd);
    return body;
}

void handle_call(const ChannelData& data, WebKitWebView* view, WebKitUserMessage* message) {
    GVariant* parameters = webkit_user_message_get_parameters(message);
    // Stays null when the parameters have the wrong shape. Empty text then fails to parse, and the
    // call is rejected along with other malformed ones.
    const gchar* text = nullptr;
    guint64 body_length = 0;
    const bool carries_bytes =
        g_strcmp0(webkit_user_message_get_name(message), webext::kBytesCallMessage) == 0;
    const GVariantType* shape = carries_bytes ? G_VARIANT_TYPE("(sst)") : G_VARIANT_TYPE("(ss)");
    // g_variant_get needs a format that matches the value, so the type is tested first. The
    // strings it yields are borrowed from the parameters and not freed here.
    const bool shaped = parameters != nullptr && g_variant_is_of_type(parameters, shape);
    if (shaped && !carries_bytes) {
        g_variant_get(parameters, "(&s&s)", nullptr, &text);
    } else if (shaped) {
        g_variant_get(parameters, "(&s&st)", nullptr, &text, &body_length);
    }
    // With exceptions off, bad JSON gives a discarded value, which is not an object and so fails
    // the next test.
    auto parsed = nlohmann::json::parse(text ? text : "", nullptr, false);
    const bool well_formed = parsed.is_object() && parsed.contains("cmd") && parsed["cmd"].is_string();
    Invocation invocation;
    if (well_formed) invocation.command = parsed["cmd"].get<std::string>();
    // Built before the first return, so that every way out of this function answers the message.
    // The command is empty when the message was malformed.
    Responder responder(invocation.command, user_message_reply_sink(data, message));
    auto core = data.core.lock();
    if (!core) return;  // the responder rejects the dropped call
    if (carries_bytes && well_formed) {
        invocation.body = lent_body(message, body_length);
        if (!invocation.body) {
            responder.reject("invalid command message");
            return;
        }
        core->bytes_delivery.note_shared_memory_body();
    }
    if (!well_formed) {
        responder.reject("invalid command message");
        return;
    }
    // A call with a body has no JSON arguments; its header names are those of
    // the POST road's, in lower case.
    invocation.args =
        carries_bytes ? nlohmann::json::object() : parsed.value("args", nlohmann::json::object());
    invocation.headers = header_map(parsed.value("headers", nlohmann::json::object()));
    if (carries_bytes) invocation.headers = lower_case_names(std::move(invocation.headers));
    invocation.window_label = data.label;
    // The web view's own address, not what the web process reports: the router
    // decides by what the shell itself loaded.
    const gchar* uri = webkit_web_view_get_uri(view);
    invocation.url = uri ? uri : "";
    core->route(std::move(invocation), responder);
}

void log_refused_frame(const ChannelData& data, WebKitUserMessage* message) {
    GVariant* parameters = webkit_user_message_get_parameters(message);
    const gchar* frame = "";
    if (parameters != nullptr && g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)) {
        frame = g_variant_get_string(parameters, nullptr);
    }
    // A data: address can be the whole frame document: the start names it well enough.
    constexpr std::size_t kShown = 160;
    std::string shown(frame);
    if (shown.size() > kShown) shown = shown.substr(0, kShown) + "…";
    log::warn(kBridgeLogTarget,
              fmt::format("Refused the command bridge to a frame inside window '{}': {}", data.label, shown));
}

// TRUE claims the message even though its reply may come later; FALSE leaves messages of other
// names to other handlers.
gboolean on_user_message(WebKitWebView* view, WebKitUserMessage* message, gpointer user_data) {
    const auto& data = *static_cast<ChannelData*>(user_data);
    const char* name = webkit_user_message_get_name(message);
    if (g_strcmp0(name, webext::kCallMessage) == 0 || g_strcmp0(name, webext::kBytesCallMessage) == 0) {
        handle_call(data, view, message);
        return TRUE;
    }
    if (g_strcmp0(name, webext::kRefusedFrameMessage) == 0) {
        log_refused_frame(data, message);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void attach_message_channel(const std::shared_ptr<AppCore>& core, WebKitWebView* view,
                            const std::string& window_label) {
    // The connection owns the ChannelData: GLib calls the deleter when the handler is
    // disconnected, which happens at the latest when the view is destroyed.
    g_signal_connect_data(
        view, "user-message-received", G_CALLBACK(on_user_message), new ChannelData{core, window_label},
        [](gpointer user_data, GClosure*) { delete static_cast<ChannelData*>(user_data); }, GConnectFlags{});
}

}  // namespace vq::fw
