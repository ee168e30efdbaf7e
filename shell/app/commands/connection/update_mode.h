#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "framework/plugins/store/store.h"

namespace vq::app::commands::connection {

// Whether the application may look for updates; only Disabled changes what the
// shell does (the update check is skipped).
enum class UpdateMode { Prompt, Auto, Disabled };

// "prompt", "auto", "disabled"
[[nodiscard]] std::string_view update_mode_text(UpdateMode mode);
// "Prompt", "Auto", "Disabled" (log lines)
[[nodiscard]] std::string_view update_mode_name(UpdateMode mode);
[[nodiscard]] nlohmann::json update_mode_to_json(UpdateMode mode);
// The text (letter case counts) or {"<text>": null}; also the command argument form.
[[nodiscard]] std::expected<UpdateMode, std::string> update_mode_from_value(const nlohmann::json& value);

struct UpdateModeState {
    UpdateMode mode = UpdateMode::Prompt;
    bool locked = false;
    friend bool operator==(const UpdateModeState&, const UpdateModeState&) = default;
};

// {"mode": text, "locked": bool}, in that order.
[[nodiscard]] nlohmann::ordered_json to_json(const UpdateModeState& state);

// Read fresh before every update check. Never fails: a store that cannot be
// opened, an absent or unreadable mode read as Prompt, unlocked.
[[nodiscard]] UpdateModeState read_update_mode(fw::StoreRegistry& registry);

// The command; the same as read_update_mode.
[[nodiscard]] UpdateModeState get_update_mode(fw::StoreRegistry& registry);

// Refused with "Update mode is locked by your administrator" while provisioning
// has locked it, for every mode including the current one.
[[nodiscard]] std::expected<void, std::string> set_update_mode(fw::StoreRegistry& registry, UpdateMode mode);

}  // namespace vq::app::commands::connection
