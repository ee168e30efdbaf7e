/*
 * Builds the updater configuration from the manifest's constants and the path of the running
 * program. The process variant looks that path up and passes it on, or passes none when the lookup
 * fails. Test overrides are applied last, so they win over the manifest.
 */
#include "app/commands/updater/update_config.h"

#include <system_error>

#include "app/manifest/manifest.h"

namespace vq::app::commands::updater {
namespace {

#ifdef VQ_ENABLE_TEST_SEAMS
// A variable that is unset or empty leaves the value as it was.
void apply_test_override(std::string& value, const char* variable) {
    const char* text = std::getenv(variable);
    if (text != nullptr && *text != '\0') value = text;
}
#endif

}  // namespace

fw::UpdaterConfig updater_config_from_manifest(const std::optional<std::filesystem::path>& executable) {
    fw::UpdaterConfig config;
    config.endpoint = std::string(manifest::kUpdaterEndpoint);
    config.public_key = std::string(manifest::kUpdaterPublicKey);
    config.current_version = std::string(manifest::kVersion);
    // A bare file name has an empty parent path and is treated like no executable at all.
    if (executable && !executable->parent_path().empty()) {
        config.install_dir = executable->parent_path();
        config.main_binary = executable->filename().string();
    }
    // The processing server's runtime, archive and OCR engine are installed apart from the shell.
    config.kept_folders = {"runtime", "libs", "ocr"};
#ifdef VQ_ENABLE_TEST_SEAMS
    apply_test_override(config.endpoint, "VQ_TEST_UPDATE_ENDPOINT");
    apply_test_override(config.public_key, "VQ_TEST_UPDATE_PUBKEY");
#endif
    return config;
}

fw::UpdaterConfig updater_config_for_this_process() {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return updater_config_from_manifest(std::nullopt);
    return updater_config_from_manifest(executable);
}

}  // namespace vq::app::commands::updater
