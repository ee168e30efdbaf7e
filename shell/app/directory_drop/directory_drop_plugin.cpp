/*
 * Connects web views to the drop code along two paths: one records dropped paths, the other
 * answers requests posted from the page's side. A posted value becomes a DropMessage, is joined
 * with the paths last recorded for the same view and goes to handle_drop_message, whose text or
 * null is the reply. The plugin passes each new view to attach_directory_drop, which starts
 * watching drops only once the message handler is installed. initialize has to run before a view
 * is created, because the drop callback copies the core pointer at that moment.
 */
#include "app/directory_drop/directory_drop_plugin.h"

#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include "app/directory_drop/drop_message.h"
#include "app/directory_drop/drop_page_script.h"
#include "app/directory_drop/drop_record.h"
#include "app/handed_over/handed_over_files.h"
#include "framework/app/app_handle.h"
#include "framework/plugins/log/log.h"
#include "webext/channel_names.h"

namespace vq::app::directory_drop {

namespace {

// A malformed item becomes an empty entry rather than being left out, so the reply to a file
// request keeps one slot per posted item. Both numbers must be unsigned integers: a `size` of -1
// or 1.5 empties the whole item.
DroppedItem read_item(const nlohmann::json& item) {
    if (!item.is_object()) return std::nullopt;
    auto name = item.find("name");
    auto size = item.find("size");
    auto last_modified = item.find("lastModified");
    if (name == item.end() || size == item.end() || last_modified == item.end()) return std::nullopt;
    if (!name->is_string() || !size->is_number_unsigned() || !last_modified->is_number_unsigned()) {
        return std::nullopt;
    }
    return commands::files::DroppedFile{name->get<std::string>(), size->get<std::uint64_t>(),
                                        last_modified->get<std::uint64_t>()};
}

// The page script posts {message, items}; `message` is whatever the page gave.
DropMessage read_message(JSCValue* posted, WebKitWebView* view) {
    DropMessage message;
    // The address is taken from the view and not from the posted value, so the sender has no say
    // in it.
    const gchar* uri = webkit_web_view_get_uri(view);
    message.source_url = uri != nullptr ? uri : "";
    gchar* json = jsc_value_to_json(posted, 0);
    // Exceptions are off: text that does not parse gives a discarded value, which is no object.
    // The message then leaves with its address alone and is refused later for want of text.
    const auto value = nlohmann::json::parse(json != nullptr ? json : "", nullptr, false);
    g_free(json);
    if (!value.is_object()) return message;
    if (auto text = value.find("message"); text != value.end() && text->is_string()) {
        message.text = text->get<std::string>();
    }
    if (auto items = value.find("items"); items != value.end() && items->is_array()) {
        for (const auto& item : *items) message.items.push_back(read_item(item));
    }
    return message;
}

gboolean on_drop_message(WebKitUserContentManager*, JSCValue* posted, WebKitScriptMessageReply* reply,
                         gpointer user_data) {
    auto* view = WEBKIT_WEB_VIEW(user_data);
    auto answer = handle_drop_message(read_message(posted, view), last_drop_paths(view));
    JSCContext* context = jsc_value_get_context(posted);
    JSCValue* value = answer ? jsc_value_new_string(context, answer->c_str()) : jsc_value_new_null(context);
    webkit_script_message_reply_return_value(reply, value);
    // The reply holds its own reference to the value, so the one from the constructor is released
    // here. The context is borrowed from `posted` and must not be released.
    g_object_unref(value);
    return TRUE;
}

class DirectoryDropPlugin final : public fw::Plugin {
  public:
    [[nodiscard]] std::string_view name() const override { return "directory-drop"; }
    [[nodiscard]] std::optional<std::string> page_script() const override { return kDropPageScript; }
    std::expected<void, std::string> initialize(fw::AppHandle& app) override {
        core_ = app.core();
        return {};
    }

    void on_web_view_created(std::string_view /*window_label*/, WebKitWebView* view) override {
        // A dropped file is handed over to the page, which reads it through the fs commands.
        attach_directory_drop(view, [core = core_](const std::vector<std::string>& paths) {
            // The callback holds the core weakly, so a view that outlives the application does not
            // keep it alive; a drop arriving after that hands nothing over.
            if (auto alive = core.lock()) handed_over::hand_over(fw::AppHandle(alive), paths);
        });
    }

  private:
    std::weak_ptr<fw::AppCore> core_;
};

}  // namespace

std::unique_ptr<fw::Plugin> directory_drop_plugin() {
    return std::make_unique<DirectoryDropPlugin>();
}

void attach_directory_drop(WebKitWebView* view,
                           std::function<void(const std::vector<std::string>&)> on_drop) {
    if (view == nullptr) {
        fw::log::warn(kLogTarget, "Could not access folder drop webview: the window has no web view");
        return;
    }
    // Installing comes first because it can fail: attaching the same view twice stops here at the
    // name already registered, and its drops are not watched a second time.
    if (auto installed = install_drop_message_handler(view); !installed) {
        fw::log::warn(kLogTarget, "Could not attach folder drop handler: " + installed.error());
        return;
    }
    watch_drops(view, std::move(on_drop));
}

std::expected<void, std::string> install_drop_message_handler(WebKitWebView* view) {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    if (manager == nullptr) return std::unexpected(std::string("the web view has no content manager"));
    using webext::kDropMessageHandler;
    // In a script world of its own, whose objects no page script sees: the web
    // process extension posts there for the top-level page's drop channel only.
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(manager, kDropMessageHandler,
                                                                                webext::kDropWorld)) {
        return std::unexpected(std::string("a message handler named ") + kDropMessageHandler +
                               " is already registered");
    }
    // The part after `::` limits the callback to messages for this handler, so it must be the same
    // name as the one registered above.
    const std::string signal = std::string("script-message-with-reply-received::") + kDropMessageHandler;
    // Disconnected when the view goes away, so the handler never sees a freed view.
    g_signal_connect_object(manager, signal.c_str(), G_CALLBACK(on_drop_message), view, GConnectFlags{});
    return {};
}

}  // namespace vq::app::directory_drop
