#pragma once

#include <webkit2/webkit2.h>

#include <memory>

namespace vq::fw {

class AppCore;

// Registers the application's own scheme "tauri" on the web context: secure,
// CORS-enabled and local; GET serves the embedded assets, POST to the raw-call
// path carries raw-byte command calls.
void register_app_scheme(const std::shared_ptr<AppCore>& core, WebKitWebContext* context);

}  // namespace vq::fw
