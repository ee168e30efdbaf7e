#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/app/plugin.h"

namespace vq::fw {

// Answers whether a window's web view may go to a URL.
using NavigationHook = std::function<bool(std::string_view window_label, std::string_view url)>;

// A plugin that is nothing but a name and a navigation hook.
[[nodiscard]] std::unique_ptr<Plugin> make_navigation_plugin(std::string name, NavigationHook hook);

}  // namespace vq::fw
