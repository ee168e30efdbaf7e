#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <string_view>

namespace vq::fw {

class AppCore;
struct Context;

// Registers the application's own scheme "tauri" on the web context: secure and
// CORS-enabled; GET serves the embedded assets, any other method is refused.
// The Content-Security-Policy sent with the answer for `path`: a page's own policy when
// one is set for it, otherwise the application's.
[[nodiscard]] const std::string& content_security_policy_for(const Context& context, std::string_view path);

void register_app_scheme(const std::shared_ptr<AppCore>& core, WebKitWebContext* context);

}  // namespace vq::fw
