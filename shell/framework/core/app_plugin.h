#pragma once

#include <memory>

#include "framework/app/plugin.h"

namespace vq::fw {

// "plugin:app|name", "|version" and "|identifier": the package information.
[[nodiscard]] std::unique_ptr<Plugin> make_app_plugin();

// "plugin:window|..." on the window named by the `label` argument (the caller's by default).
[[nodiscard]] std::unique_ptr<Plugin> make_window_plugin();

}  // namespace vq::fw
