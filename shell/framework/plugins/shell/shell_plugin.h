#pragma once

#include <memory>
#include <string_view>

#include "framework/app/plugin.h"

namespace vq::fw {

// "shell": "plugin:shell|open" opens a web, mail or phone address with the desktop's default handler.
[[nodiscard]] std::unique_ptr<Plugin> make_shell_plugin();

// The shell's default open scope: mailto:, tel: and http(s) addresses only.
[[nodiscard]] bool shell_may_open(std::string_view target);

}  // namespace vq::fw
