#pragma once

#include <webkit2/webkit2.h>

#include <memory>

namespace vq::fw {

class AppCore;


// Registers the application's own scheme "tauri" on the web context: secure and
// CORS-enabled; GET serves the embedded assets, any other method is refused.
void register_app_scheme(const std::shared_ptr<AppCore>& core, WebKitWebContext* context);

}  // namespace vq::fw
