#pragma once

#include <functional>
#include <optional>

#include "app/commands/updater/relaunch.h"
#include "app/commands/updater/update_commands.h"
#include "framework/updater/updater.h"

namespace vq::app::commands::updater {

// What the update commands need for the life of the process, captured at start-up:
// after an install swaps the folder, /proc/self/exe no longer names the new program.
struct UpdateRuntime {
    fw::UpdaterConfig config;
    std::optional<LaunchCommand> launch;
    UpdateInstallSlot slot;
    // Gives up the single-instance socket so the new process can take it.
    std::function<void()> release_single_instance = [] {};
};

}  // namespace vq::app::commands::updater
