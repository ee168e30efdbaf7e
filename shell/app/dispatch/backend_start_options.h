#pragma once

#include "app/commands/backend/backend_commands.h"
#include "framework/app/app_handle.h"

namespace vq::app::dispatch {

// What a server start reads from the running application: the connection mode of the managed
// AppConnectionState and the login-agreement switch of the settings store. Used by the start_backend
// command and by the launch-time start.
[[nodiscard]] commands::backend::BackendStartOptions backend_start_options(const fw::AppHandle& app);

}  // namespace vq::app::dispatch
