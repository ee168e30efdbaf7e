/*
 * Looks for a provisioning file, checks it, writes the settings it asks for to the connection
 * store and mirrors mode, server and lock into AppConnectionState. The store is opened before the
 * file is parsed, because the stored cloud-only policy takes part in the check. Values are then
 * set in memory and saved together, apart from the login agreement flag, which has its own earlier
 * save. The shared state is updated and a per-user file deleted only after the main save succeeds.
 * A file that fails the check goes to reject_provisioning, which either returns an error or sets
 * the file aside and lets the launch go on.
 */
#include "app/commands/connection/provisioning.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "app/commands/connection/provisioning_config.h"
#include "app/commands/connection/provisioning_recovery.h"
#include "app/state/connection_store.h"
#include "app/utils/folders.h"
#include "app/utils/logging.h"
#include "platform/os_error.h"

namespace vq::app::commands::connection {
namespace {

namespace fs = std::filesystem;
namespace keys = state::store_keys;

std::string bool_text(bool value) {
    return value ? "true" : "false";
}

std::string trim(const std::string& text) {
    constexpr std::string_view kWhiteSpace = " \t\n\r\f\v";
    auto first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

// Whole components are compared, so "/etc/vasten-quire2/x" is not inside "/etc/vasten-quire".
bool lies_inside(const fs::path& path, const std::optional<fs::path>& folder) {
    if (!folder) return false;
    // Normalizing works on the path text alone and folds out "..", so "/data/app/../x" is compared
    // as "/data/x" and is not inside "/data/app".
    fs::path normal_path = path.lexically_normal();
    fs::path normal_folder = folder->lexically_normal();
    // A trailing slash leaves an empty last component that would match nothing in the path;
    // "/data/app/" becomes "/data/app" here.
    if (!normal_folder.has_filename()) normal_folder = normal_folder.parent_path();
    auto mismatch =
        std::mismatch(normal_folder.begin(), normal_folder.end(), normal_path.begin(), normal_path.end());
    // The path is inside when every folder component was matched. A path equal to the folder
    // counts as inside too.
    return mismatch.first == normal_folder.end();
}

// The order of the candidates sets the precedence: the machine-wide file comes first, and the
// per-user one is considered only when that is not found.
std::optional<fs::path> find_provisioning_file() {
    std::vector<fs::path> candidates;
    if (auto machine_wide = program_data_dir()) candidates.push_back(*machine_wide / kProvisioningFileName);
    candidates.push_back(app_data_dir() / kProvisioningFileName);
    for (const auto& candidate : candidates) {
        // A failed check, for example on an unreadable folder, counts as not found and the search
        // goes on.
        std::error_code ignored;
        if (fs::exists(candidate, ignored)) return candidate;
    }
    return std::nullopt;
}

std::expected<std::string, std::string> read_file_text(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(platform::os_error_text(errno));
    std::string text;
    std::array<char, 8192> buffer{};
    for (;;) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        // A signal interrupted the read before any data arrived, so the same read is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // close() may overwrite errno, so the cause of the failed read is kept first.
            int error = errno;
            ::close(fd);
            return std::unexpected(platform::os_error_text(error));
        }
        if (got == 0) break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// Reads, parses and checks the file; the error is the problem text the user sees.
std::expected<ProvisioningConfig, std::string> read_provisioning(const fs::path& file,
                                                                 bool stored_cloud_only) {
    auto text = read_file_text(file);
    if (!text) return std::unexpected("Failed to read provisioning file: " + text.error());
    auto config = parse_provisioning_config(*text);
    if (!config) return std::unexpected("Failed to parse provisioning file: " + config.error());
    // The policy in effect after this file counts, not only the file's own member. With cloud-only
    // stored as true, a file holding just a serverUrl is refused, while the same file with
    // cloudOnly false passes. A blank serverUrl is no conflict.
    bool cloud_only = config->cloud_only.value_or(stored_cloud_only);
    if (cloud_only && config->server_url && !trim(*config->server_url).empty()) {
        return std::unexpected("cloudOnly cannot be combined with a self-hosted serverUrl");
    }
    return config;
}

std::expected<void, std::string> reject_provisioning(const fs::path& file, const std::string& problem,
                                                     const ShowWarning& show_warning) {
    // A machine-wide file is left untouched and its problem goes back to the caller as an error.
    // Only a per-user file is moved aside, so that the next launch does not meet it again.
    if (lies_inside(file, program_data_dir())) return std::unexpected(file.string() + ": " + problem);
    auto copy = set_aside_provisioning_file(file, problem);
    if (!copy) return std::unexpected(copy.error());
    std::string message =
        "Your per-user provisioning file could not be applied. Existing settings have been kept.\n\n" +
        problem + "\n\nA recovery copy is saved at:\n" + copy->string() +
        "\n\nCorrect that copy and save it as:\n" + file.string() +
        "\nThen restart Tarnwell PDF to apply it.";
    append_log(message);
    // Calling an empty std::function throws, so the warning is optional while the log entry above
    // is written either way.
    if (show_warning) show_warning("Vasten Quire provisioning", message);
    return {};
}

}  // namespace

std::expected<void, std::string> apply_provisioning_file(fw::StoreRegistry& registry,
                                                         state::AppConnectionState& state,
                                                         const ShowWarning& show_warning) {
    auto file = find_provisioning_file();
    if (!file) return {};
    append_log("🧩 Provisioning file detected: " + file->string());

    auto opened = registry.open(state::kConnectionStoreName);
    if (!opened) {
        return std::unexpected(std::string("Failed to access ") + state::kConnectionStoreName +
                               " while applying " + file->string() + ": " + opened.error());
    }
    fw::Store& store = **opened;
    // Must be read before the writes below, as it stands for the policy that held before this
    // file.
    bool stored_cloud_only = state::read_cloud_only(store);

    auto config = read_provisioning(*file, stored_cloud_only);
    if (!config) return reject_provisioning(*file, config.error(), show_warning);

    const bool machine_wide = lies_inside(*file, program_data_dir());

    // Saved on its own and at once: the server launch reads it even if a later step fails.
    if (config->login_agreement_enabled) {
        // Neither a failed open nor a failed save ends the launch here; the other settings are
        // still applied.
        if (auto again = registry.open(state::kConnectionStoreName)) {
            (*again)->set(keys::kLoginAgreementEnabled, *config->login_agreement_enabled);
            (void)(*again)->save();
        }
        append_log("🧩 Provisioned login agreement enabled = " +
                   bool_text(*config->login_agreement_enabled));
    }

    std::optional<std::string> server_address;
    if (config->server_url && !trim(*config->server_url).empty()) server_address = trim(*config->server_url);

    // lockConnectionMode is not counted, because the lock takes effect only together with a server
    // address. This return comes before the removal step, so the file stays where it is.
    if (!config->login_agreement_enabled && !config->update_mode && !config->require_sign_in &&
        !config->cloud_only && !config->local_processing_only && !server_address) {
        append_log(
            "⚠️ Provisioning file has no actionable fields (serverUrl/updateMode/loginAgreement); "
            "skipping "
            "apply");
        return {};
    }

    const bool lock = config->lock_connection_mode.value_or(false);
    // Falls back to the stored policy, so a file that holds only updateMode still runs the
    // cloud-only step below where that policy is already stored.
    const bool cloud_only = config->cloud_only.value_or(stored_cloud_only);

    // Only members present in the file are written; an absent one leaves the stored value as it
    // was.
    if (config->require_sign_in) store.set(keys::kRequireSignIn, *config->require_sign_in);
    if (config->cloud_only) {
        store.set(keys::kCloudOnly, *config->cloud_only);
        // Both keys express one policy, so the earlier name is dropped and cannot disagree with
        // the new value.
        store.remove(keys::kSaasOnly);
    }
    if (config->local_processing_only) store.set(keys::kLocalProcessingOnly, *config->local_processing_only);

    if (cloud_only) {
        // A self-hosted server chosen earlier must not survive the switch to the hosted service.
        auto stored_mode = store.get(keys::kConnectionMode);
        // A missing mode counts as not SaaS, so the server entry is removed in that case too. If
        // SaaS is already stored, its server entry is kept.
        bool stored_saas =
            stored_mode && state::connection_mode_from_value(*stored_mode) == state::ConnectionMode::SaaS;
        if (!stored_saas) store.remove(keys::kServerConfig);
        store.set(keys::kConnectionMode, state::connection_mode_to_json(state::ConnectionMode::SaaS));
        // Cloud-only turns the lock off whatever the file's lockConnectionMode says.
        store.set(keys::kLockConnectionMode, false);
    }
    // Never runs together with the cloud-only step, because read_provisioning refuses that pair
    // using the same two values.
    if (server_address) {
        store.set(keys::kConnectionMode, state::connection_mode_to_json(state::ConnectionMode::SelfHosted));
        store.set(keys::kServerConfig, state::server_config_to_json({*server_address}));
        store.set(keys::kLockConnectionMode, lock);
        // A provisioned server makes the choice for the user, so is_first_launch answers false
        // from here on.
        store.set(keys::kSetupCompleted, true);
    }
    if (config->update_mode) {
        store.set(keys::kUpdateMode, update_mode_to_json(*config->update_mode));
        // Only a machine-wide file locks the update mode. A per-user file writes false, which also
        // clears a lock stored earlier.
        store.set(keys::kUpdateModeLocked, machine_wide);
        append_log("🧩 Provisioning set update mode to " +
                   std::string(update_mode_name(*config->update_mode)) +
                   " (locked=" + bool_text(machine_wide) + ")");
    }

    // Returning here leaves the shared state unchanged and the file in place, so the next launch
    // can apply it again.
    if (auto saved = store.save(); !saved) {
        return std::unexpected(std::string("Failed to save ") + state::kConnectionStoreName +
                               " while applying " + file->string() + ": " + saved.error());
    }

    if (cloud_only) {
        // Read back from the store, because the step above may have kept or removed the server
        // entry.
        auto server = state::read_server_config(store);
        state.update([&](state::ConnectionStateValues& values) {
            values.mode = state::ConnectionMode::SaaS;
            values.server_config = server;
            values.lock_connection_mode = false;
        });
    } else if (server_address) {
        state.update([&](state::ConnectionStateValues& values) {
            values.mode = state::ConnectionMode::SelfHosted;
            values.server_config = state::ServerConfig{*server_address};
            values.lock_connection_mode = lock;
        });
    }

    // A per-user file left behind would be applied again at the next launch and override choices
    // made in between. Failing to delete it is only logged, since the settings are already saved.
    if (lies_inside(*file, app_data_dir())) {
        if (::unlink(file->c_str()) == 0) {
            append_log("✅ Provisioning file applied and removed");
        } else {
            append_log("⚠️ Provisioning applied but failed to remove file: " +
                       platform::os_error_text(errno));
        }
    } else {
        append_log("ℹ️ Provisioning applied from system location; leaving file in place");
    }
    return {};
}

}  // namespace vq::app::commands::connection
