#pragma once

#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace vq::app::desktop {

// Whether the desktop's default application for PDF files is this product: its
// application id holds "vasten" in any letter case.
[[nodiscard]] std::expected<bool, std::string> is_default_pdf_handler();

// How a helper program ended: its exit code and what it wrote to standard error.
struct LaunchOutcome {
    int exit_code = 0;
    std::string standard_error;
};

// Runs argv[0] (looked up on PATH, never through a shell) with standard input from
// /dev/null and waits for it; an error is the reason it could not be started.
using SettingsLauncher =
    std::function<std::expected<LaunchOutcome, std::string>(const std::vector<std::string>& argv)>;

// The fixed command that asks the desktop to show its default-applications panel.
[[nodiscard]] const std::vector<std::string>& default_apps_panel_command();

[[nodiscard]] std::expected<LaunchOutcome, std::string> run_settings_helper(
    const std::vector<std::string>& argv);

// Opens the default-applications panel, where the user makes the choice; changes
// no association itself. Answers "opened_dialog".
[[nodiscard]] std::expected<std::string, std::string> set_as_default_pdf_handler(
    const SettingsLauncher& launcher = run_settings_helper);

}  // namespace vq::app::desktop
