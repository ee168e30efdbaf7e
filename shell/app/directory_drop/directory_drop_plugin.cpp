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

// The page script posts {message, items} as JSON text; `message` is whatever the page gave.
DropMessage read_message(const gchar* posted, WebKitWebView* view) {
    DropMessage message;
    // The web view's own address, not what the web process reports.
    const gchar* uri = webkit_web_view_get_uri(view);
    message.source_url = uri != nullptr ? uri : "";
    const auto value = nlohmann::json::parse(posted != nullptr ? posted : "", nullptr, false);
    if (!value.is_object()) return message;
    if (auto text = value.find("message"); text != value.end() && text->is_string()) {
        message.text = text->get<std::string>();
    }
    if (auto items = value.find("items"); items != value.end() && items->is_array()) {
        for (const auto& item : *items) message.items.push_back(read_item(item));
    }
    return message;
}

// Drop requests come only from the top-level page, over the private channel the
// web process extension gives it; frames inside the page have none.
gboolean on_drop_message(WebKitWebView* view, WebKitUserMessage* message, gpointer) {
    if (g_strcmp0(webkit_user_message_get_name(message), webext::kDropMessage) != 0) return FALSE;
    GVariant* parameters = webkit_user_message_get_parameters(message);
    const gchar* posted = parameters != nullptr && g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING)
                              ? g_variant_get_string(parameters, nullptr)
                              : nullptr;
    const auto answer = handle_drop_message(read_message(posted, view), last_drop_paths(view));
    webkit_user_message_send_reply(
        message, webkit_user_message_new(webext::kDropMessage,
                                         answer ? g_variant_new_string(answer->c_str()) : nullptr));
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
    g_signal_connect(view, "user-message-received", G_CALLBACK(on_drop_message), nullptr);
    watch_drops(view, std::move(on_drop));
}

}  // namespace vq::app::directory_drop
