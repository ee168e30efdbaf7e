#pragma once

#include <expected>
#include <functional>
#include <string>

#include "app/state/connection_state.h"
#include "framework/plugins/store/store.h"

namespace vq::app::commands::connection {

inline constexpr const char* kProvisioningFileName = "tarnwell-provisioning.json";

// Shows a warning message box without waiting for it to be closed.
using ShowWarning = std::function<void(std::string title, std::string text)>;

// Applies the administrator's "tarnwell-provisioning.json" once per launch, before
// the main window and the server start. The machine-wide file (program_data_dir)
// wins over the per-user one (app_data_dir) and stays in place, so it is applied
// at every launch; a per-user file is removed once applied. An unusable per-user
// file is set aside as a recovery copy and reported through `show_warning`, and
// the launch goes on with the existing settings.
//
// An error text means the application must not start: an unusable machine-wide
// file ("<path>: <problem>"), a store that cannot be opened or saved, or a failed
// step of setting a per-user file aside.
[[nodiscard]] std::expected<void, std::string> apply_provisioning_file(fw::StoreRegistry& registry,
                                                                       state::AppConnectionState& state,
                                                                       const ShowWarning& show_warning);

}  // namespace vq::app::commands::connection
