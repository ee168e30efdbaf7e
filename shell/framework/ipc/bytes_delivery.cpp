#include "framework/ipc/bytes_delivery.h"

#include <fmt/format.h>
#include <webkit2/webkit2.h>

namespace vq::fw {

std::string bytes_delivery_script(std::uint64_t ticket, const std::vector<std::uint8_t>& bytes) {
    gchar* encoded = g_base64_encode(bytes.data(), bytes.size());
    std::string script = fmt::format("window.__TAURI_INTERNALS__.__deliverBytes({}, '", ticket);
    script += encoded;
    script += "');";
    g_free(encoded);
    return script;
}

void deliver_bytes_to_page(WebKitWebView* view, std::uint64_t ticket,
                           const std::vector<std::uint8_t>& bytes) {
    const std::string script = bytes_delivery_script(ticket, bytes);
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

}  // namespace vq::fw
