/*
 * Reads and changes the update mode and its lock, two keys of the connection store. Reading turns
 * every failure into Prompt or unlocked, whereas changing reports failures and goes through the
 * shared open and save helpers. One table supplies the stored texts, the log names and the
 * parsing, so what is written can be read back.
 */
#include "app/commands/connection/update_mode.h"

#include <array>

#include "app/commands/connection/store_access.h"
#include "app/json/record_form.h"
#include "app/state/connection_store.h"
#include "app/utils/logging.h"

namespace vq::app::commands::connection {
namespace {

namespace keys = state::store_keys;

// Both rows follow the order of the enumerators; a new mode needs an entry in each and a higher
// count.
constexpr json::UnitEnum<UpdateMode, 3> kUpdateModes{{"prompt", "auto", "disabled"},
                                                     {"Prompt", "Auto", "Disabled"}};

}  // namespace

std::string_view update_mode_text(UpdateMode mode) {
    return kUpdateModes.text(mode);
}

std::string_view update_mode_name(UpdateMode mode) {
    return kUpdateModes.name(mode);
}

nlohmann::json update_mode_to_json(UpdateMode mode) {
    return std::string(kUpdateModes.text(mode));
}

std::expected<UpdateMode, std::string> update_mode_from_value(const nlohmann::json& value) {
    return kUpdateModes.from_value(value);
}

nlohmann::ordered_json to_json(const UpdateModeState& state) {
    nlohmann::ordered_json out;
    out["mode"] = update_mode_text(state.mode);
    out["locked"] = state.locked;
    return out;
}

UpdateModeState read_update_mode(fw::StoreRegistry& registry) {
    auto store = registry.open(state::kConnectionStoreName);
    if (!store) return {};
    UpdateModeState result;
    if (auto stored = (*store)->get(keys::kUpdateMode)) {
        // An unreadable mode does not end the read: the lock below still counts.
        result.mode = update_mode_from_value(*stored).value_or(UpdateMode::Prompt);
    }
    result.locked = state::read_store_flag(**store, keys::kUpdateModeLocked);
    return result;
}

UpdateModeState get_update_mode(fw::StoreRegistry& registry) {
    return read_update_mode(registry);
}

std::expected<void, std::string> set_update_mode(fw::StoreRegistry& registry, UpdateMode mode) {
    auto store = open_connection_store(registry);
    if (!store) return std::unexpected(store.error());
    // Checked before anything is set, so a refusal leaves the store untouched.
    if (state::read_store_flag(**store, keys::kUpdateModeLocked)) {
        append_log("⚠️ set_update_mode(" + std::string(update_mode_name(mode)) +
                   ") rejected — mode is locked by provisioning");
        return std::unexpected("Update mode is locked by your administrator");
    }
    (*store)->set(keys::kUpdateMode, update_mode_to_json(mode));
    // The mode is already set in memory here; a failed save returns without the success line in
    // the log.
    if (auto saved = save_connection_store(**store); !saved) return saved;
    append_log("⚙️ User set update mode to " + std::string(update_mode_name(mode)));
    return {};
}

}  // namespace vq::app::commands::connection
