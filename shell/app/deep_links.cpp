/*
 * Passes deep-link URLs on to the application's listeners and brings the main window forward for
 * each of them.
 */
#include "app/deep_links.h"

#include <fmt/format.h>

#include "app/utils/logging.h"

namespace vq::app {

void dispatch_deep_link(const fw::AppHandle& app, const std::string& url) {
    append_log(fmt::format("🔗 Dispatching deep link: {}", url));
    app.emit(kDeepLinkEvent, url);
    bring_window_forward(app, "main");
}

void on_deep_link_urls(const fw::AppHandle& app, const nlohmann::json& payload) {
    if (!payload.is_array()) return;
    // The whole array is checked before anything is sent, so one entry of another type discards
    // all: ["a", 5] dispatches nothing, not even "a".
    for (const auto& url : payload) {
        if (!url.is_string()) return;
    }
    for (const auto& url : payload) dispatch_deep_link(app, url.get<std::string>());
}

void bring_window_forward(const fw::AppHandle& app, std::string_view label) {
    auto window = app.window(label);
    if (!window) return;
    (void)window->set_focus();
    (void)window->unminimize();
}

}  // namespace vq::app
