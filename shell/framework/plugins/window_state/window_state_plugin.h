#pragma once

#include <memory>

#include "framework/app/plugin.h"

namespace vq::fw {

// "window-state": every window gets its saved geometry back before it is first
// shown and is followed from then on; the state goes into ".window-state.json" in
// the application's data folder. Pages may call "|filename", "|save_window_state"
// and "|restore_state" ({"label"}).
[[nodiscard]] std::unique_ptr<Plugin> make_window_state_plugin();

}  // namespace vq::fw
