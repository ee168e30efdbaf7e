#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "framework/app/app_handle.h"

namespace vq::app {

inline constexpr const char* kDeepLinkEvent = "deep-link";

// Logs the URL, offers it to every listener as "deep-link" and brings the window
// "main" forward (whichever window was used last). Never fails.
void dispatch_deep_link(const fw::AppHandle& app, const std::string& url);

// Listener of "deep-link://new-url": dispatches each URL of the JSON array in
// order; any other payload is ignored.
void on_deep_link_urls(const fw::AppHandle& app, const nlohmann::json& payload);

// Focus first, then out of the minimised state; either may fail without stopping
// the other. A label with no window is left alone.
void bring_window_forward(const fw::AppHandle& app, std::string_view label);

}  // namespace vq::app
