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
// framework creates gets drop capture and answers its top-level page's drop requests.
[[nodiscard]] std::unique_ptr<fw::Plugin> directory_drop_plugin();

// Per web view: records its drops and answers its pages' drop requests. Failures
// are logged; the web view then works without drop capture. `on_drop` sees the
// paths of each recorded drop.
void attach_directory_drop(WebKitWebView* view,
                           std::function<void(const std::vector<std::string>&)> on_drop = {});

}  // namespace vq::app::directory_drop
