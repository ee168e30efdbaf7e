#pragma once

#include <memory>

#include "framework/app/plugin.h"
#include "framework/plugins/log/log.h"

namespace vq::fw {

// "log": the level-based log. Registering it fixes the process's maximum level;
// records above it never reach the outputs.
[[nodiscard]] std::unique_ptr<Plugin> make_log_plugin(log::Level max_level);

}  // namespace vq::fw
