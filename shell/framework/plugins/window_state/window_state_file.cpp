/*
 * Translates window states to and from a JSON object keyed by label, and moves that text to and
 * from disk. The two directions treat trouble differently: reading falls back to defaults or to an
 * empty map, so the caller cannot tell a damaged file from a missing one, while saving reports its
 * failure as text. Saving writes the complete map, so an entry left out by the caller disappears
 * from the file.
 */
#include "framework/plugins/window_state/window_state_file.h"

#include <glib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/fs/private_dirs.h"

namespace vq::fw::window_state {
namespace {

// Overwrites the field on a type match alone, so the caller's default survives otherwise: a width
// of "wide" or 640.5 leaves 0, and a maximized of 1 leaves false.
template <typename T>
void read_field(const nlohmann::json& entry, const char* key, T& field) {
    const auto found = entry.find(key);
    if (found == entry.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (found->is_boolean()) field = found->get<bool>();
    } else {
        if (found->is_number_integer()) field = found->get<T>();
    }
}

}  // namespace

WindowStates parse_window_states(std::string_view json) {
    WindowStates states;
    // The last argument turns exceptions off; bad text yields a discarded value instead.
    const auto root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return states;
    for (const auto& [label, entry] : root.items()) {
        if (!entry.is_object()) continue;
        WindowState state;
        read_field(entry, "width", state.width);
        read_field(entry, "height", state.height);
        read_field(entry, "x", state.x);
        read_field(entry, "y", state.y);
        read_field(entry, "maximized", state.maximized);
        read_field(entry, "visible", state.visible);
        read_field(entry, "fullscreen", state.fullscreen);
        states.emplace(label, state);
    }
    return states;
}

std::string serialise_window_states(const WindowStates& states) {
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [label, state] : states) {
        root[label] = {{"width", state.width},
                       {"height", state.height},
                       {"x", state.x},
                       {"y", state.y},
                       {"maximized", state.maximized},
                       {"visible", state.visible},
                       {"fullscreen", state.fullscreen}};
    }
    // Compact output. Invalid UTF-8 in a label is replaced, where the default handler would throw.
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

WindowStates load_window_states(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream content;
    content << in.rdbuf();
    return parse_window_states(content.str());
}

std::expected<void, std::string> save_window_states(const std::filesystem::path& file,
                                                    const WindowStates& states) {
    // The folder has to exist first, since the temporary file is created inside it.
    if (auto folder = vq::platform::create_private_directories(file.parent_path()); !folder) return folder;
    const std::string content = serialise_window_states(states);
    GError* error = nullptr;
    // CONSISTENT writes a temporary file beside the target and renames it over.
    if (!g_file_set_contents_full(file.c_str(), content.data(), static_cast<gssize>(content.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
        // Copied before g_error_free releases the message.
        std::string text = error->message;
        g_error_free(error);
        return std::unexpected(text);
    }
    return {};
}

}  // namespace vq::fw::window_state
