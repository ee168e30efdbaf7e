#pragma once

#include "app/commands/window/window_host.h"
#include "framework/app/app_handle.h"

namespace vq::app::commands::window {

// The document and window commands' view of the running application.
[[nodiscard]] WindowHost window_host_for(const fw::AppHandle& app);

}  // namespace vq::app::commands::window
