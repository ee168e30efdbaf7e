#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

namespace vq::fw {

class AppCore;

// Carries a window's JSON calls: user messages that the web process extension
// sends for the top-level page only (the bridge has no script-message handler
// that frames inside the page could reach), each answered once through the
// command router. Frames inside the page that try the bridge are logged.
void attach_message_channel(const std::shared_ptr<AppCore>& core, WebKitWebView* view,
                            const std::string& window_label);

}  // namespace vq::fw
