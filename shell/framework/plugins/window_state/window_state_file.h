#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace vq::fw::window_state {

inline constexpr const char* kStateFileName = ".window-state.json";

// What is kept per window label. Size and position are those of the normal
// (not maximised, not full-screen) window, so that leaving either state later
// returns to them. Decorations are deliberately absent.
struct WindowState {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool maximized = false;
    bool visible = true;
    bool fullscreen = false;

    bool operator==(const WindowState&) const = default;
};

using WindowStates = std::map<std::string, WindowState, std::less<>>;

// Entries that are not objects are skipped; missing or mistyped fields take
// their defaults. Text that is not a JSON object reads as no entries.
[[nodiscard]] WindowStates parse_window_states(std::string_view json);
[[nodiscard]] std::string serialise_window_states(const WindowStates& states);

// A missing or unreadable file reads as no entries.
[[nodiscard]] WindowStates load_window_states(const std::filesystem::path& file);

// Replaces the file atomically (temporary file in the same folder, then rename),
// creating its folder (0700) when needed.
[[nodiscard]] std::expected<void, std::string> save_window_states(const std::filesystem::path& file,
                                                                  const WindowStates& states);

}  // namespace vq::fw::window_state
