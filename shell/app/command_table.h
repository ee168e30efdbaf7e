#pragma once

#include <array>
#include <string_view>

namespace vq::app {

// Where a command's body runs: inside the dispatcher on the calling (main)
// thread, or as a task of the asynchronous runtime.
enum class Runs { sync, async };

struct CommandSpec {
    std::string_view name;
    Runs runs;
};

// The application's own commands. Names starting "plugin:" never come here.
inline constexpr std::array<CommandSpec, 42> kCommandTable{{
    {"get_tauri_logs", Runs::async},
    {"check_for_update", Runs::async},
    {"download_and_install_update", Runs::async},
    {"can_install_updates", Runs::sync},
    {"restart_app", Runs::sync},
    {"get_app_version", Runs::sync},
    {"get_desktop_os", Runs::sync},
    {"get_opened_files", Runs::async},
    {"pop_opened_files", Runs::async},
    {"clear_opened_files", Runs::async},
    {"install_drag_capture", Runs::sync},
    {"start_backend", Runs::async},
    {"get_backend_port", Runs::sync},
    {"proxy_local_pdf_request", Runs::async},
    {"get_connection_config", Runs::async},
    {"set_connection_mode", Runs::async},
    {"is_first_launch", Runs::async},
    {"reset_setup_completion", Runs::async},
    {"get_update_mode", Runs::async},
    {"set_update_mode", Runs::async},
    {"file_disk_state", Runs::sync},
    {"publish_processing_file", Runs::sync},
    {"watch_disk_paths", Runs::sync},
    {"unwatch_disk_paths", Runs::sync},
    {"open_in_new_window", Runs::async},
    {"open_files_in_new_window", Runs::async},
    {"pop_window_file_ids", Runs::async},
    {"resolve_dropped_file_paths", Runs::sync},
    {"is_default_pdf_handler", Runs::sync},
    {"set_as_default_pdf_handler", Runs::sync},
    {"print_pdf_file_native", Runs::sync},
    {"save_auth_token", Runs::async},
    {"get_auth_token", Runs::async},
    {"clear_auth_token", Runs::async},
    {"save_refresh_token", Runs::async},
    {"get_refresh_token", Runs::async},
    {"clear_refresh_token", Runs::async},
    {"save_user_info", Runs::async},
    {"get_user_info", Runs::async},
    {"clear_user_info", Runs::async},
    {"login", Runs::async},
    {"start_oauth_login", Runs::async},
}};

// Exact, byte-for-byte lookup; nothing for names of other lengths or letters.
[[nodiscard]] constexpr const CommandSpec* find_command(std::string_view name) {
    if (name.size() < 5 || name.size() > 27) return nullptr;
    for (const auto& spec : kCommandTable) {
        if (spec.name == name) return &spec;
    }
    return nullptr;
}

}  // namespace vq::app
