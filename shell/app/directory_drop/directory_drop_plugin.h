#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/plugin.h"

namespace vq::app::directory_drop {

inline constexpr const char* kLogTarget = "app_lib::directory_drop";

// The "directory-drop" plugin: no commands, no state; every web view the
// framework creates gets drop capture and the drop message handler, which only
// the web process extension reaches, for the top-level page alone.
[[nodiscard]] std::unique_ptr<fw::Plugin> directory_drop_plugin();

// Per web view: records its drops and answers its pages' drop requests. Failures
// are logged; the web view then works without drop capture. `on_drop` sees the
// paths of each recorded drop.
void attach_directory_drop(WebKitWebView* view,
                           std::function<void(const std::vector<std::string>&)> on_drop = {});

[[nodiscard]] std::expected<void, std::string> install_drop_message_handler(WebKitWebView* view);

}  // namespace vq::app::directory_drop
