#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "framework/updater/updater.h"

namespace vq::app::commands::updater {

// The updater's configuration as the application ships it: the manifest's
// endpoint and public key, the manifest's version as the running one, and the
// folder of `executable` (the running program, /proc/self/exe) as the install
// folder. Without an executable the install folder stays empty and an install
// is refused; a check still works.
//
// Builds configured with VQ_ENABLE_TEST_SEAMS (debug, ci and asan presets, never
// release) let VQ_TEST_UPDATE_ENDPOINT and VQ_TEST_UPDATE_PUBKEY replace the
// endpoint and the key, so tests can serve updates from 127.0.0.1 signed with a
// key made for the run. A release build never reads them.
[[nodiscard]] fw::UpdaterConfig updater_config_from_manifest(
    const std::optional<std::filesystem::path>& executable);

// The same for the running process.
[[nodiscard]] fw::UpdaterConfig updater_config_for_this_process();

}  // namespace vq::app::commands::updater
