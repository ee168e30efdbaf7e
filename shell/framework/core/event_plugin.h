#pragma once

#include <memory>

#include "framework/app/plugin.h"

namespace vq::fw {

// "plugin:event|listen", "|unlisten", "|emit" and "|emit_to" for the pages.
[[nodiscard]] std::unique_ptr<Plugin> make_event_plugin();

}  // namespace vq::fw
