#pragma once

#include <expected>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "framework/app/plugin.h"
#include "framework/plugins/dialog/dialog.h"

namespace vq::fw {

// "dialog": "plugin:dialog|message", "|open" and "|save" for the pages, each shown
// over the calling window without blocking the main loop. Native code calls the
// functions of dialog.h directly.
[[nodiscard]] std::unique_ptr<Plugin> make_dialog_plugin();

// A page's message kind ("info", "warning", "error"; absent or null is info).
[[nodiscard]] std::expected<dialog::MessageKind, std::string> dialog_message_kind(const nlohmann::json& kind);

// The "options" object of open and save: title, filters [{name, extensions}],
// defaultPath, and for open multiple and directory.
[[nodiscard]] std::expected<dialog::OpenDialogOptions, std::string> dialog_open_options(
    const nlohmann::json& options);
[[nodiscard]] std::expected<dialog::SaveDialogOptions, std::string> dialog_save_options(
    const nlohmann::json& options);

}  // namespace vq::fw
