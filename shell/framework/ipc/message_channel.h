#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

namespace vq::fw {

class AppCore;

// Carries a window's JSON calls: a script-message handler with reply on its
// content manager, answering each call once through the command router.
void attach_message_channel(const std::shared_ptr<AppCore>& core, WebKitUserContentManager* manager,
                            const std::string& window_label);

}  // namespace vq::fw
