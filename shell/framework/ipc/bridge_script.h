#pragma once

#include <string>
#include <string_view>

namespace vq::fw {

// The page side of the bridge (window.__TAURI_INTERNALS__) for a window.
[[nodiscard]] std::string bridge_script(std::string_view window_label);

// Script that hands an event to the page's listeners, given as [event id, callback id] pairs.
[[nodiscard]] std::string event_delivery_script(std::string_view event, std::string_view payload_json,
                                                std::string_view pairs_json);

}  // namespace vq::fw
