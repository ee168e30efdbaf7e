/*
 * Turns the text of a provisioning file into a ProvisioningConfig, or into an error text. The
 * strict parser yields a document, read_record sorts its members into slots, and each slot is then
 * checked for its type. The Member enumerators index both kMembers and those slots, so the enum
 * and the table must keep the same order.
 */
#include "app/commands/connection/provisioning_config.h"

#include <array>

#include "app/json/record_form.h"
#include "app/json/strict_json.h"

namespace vq::app::commands::connection {
namespace {

enum Member : std::size_t {
    kServerUrl,
    kLockConnectionMode,
    kRequireSignIn,
    kCloudOnly,
    kLocalProcessingOnly,
    kLoginAgreementEnabled,
    kUpdateMode,
};

// An entry may carry a second name for the same slot, as at index 3, where cloudOnly and saasOnly
// both land in kCloudOnly.
constexpr std::array<json::RecordMember, 7> kMembers = {{
    {"serverUrl"},
    {"lockConnectionMode"},
    {"requireSignIn"},
    {"cloudOnly", "saasOnly"},
    {"localProcessingOnly"},
    {"loginAgreementEnabled"},
    {"updateMode"},
}};

// Reads one optional flag into `target`; the first failure is kept in `error`.
void read_flag(const json::RecordValues& values, Member member, std::optional<bool>& target,
               std::string& error) {
    if (!error.empty()) return;
    auto flag = json::optional_bool(values[member], kMembers[member].name);
    if (flag) {
        target = *flag;
    } else {
        error = flag.error();
    }
}

}  // namespace

std::expected<ProvisioningConfig, std::string> parse_provisioning_config(std::string_view text) {
    auto document = json::parse_strict(text);
    if (!document) return std::unexpected(document.error());
    auto values = json::read_record(*document, "ProvisioningConfig", kMembers);
    if (!values) return std::unexpected(values.error());

    ProvisioningConfig config;
    // The result has two layers: the outer one fails on a wrong type, the inner one is empty when
    // no address was given.
    auto server_url = json::optional_string((*values)[kServerUrl], kMembers[kServerUrl].name);
    if (!server_url) return std::unexpected(server_url.error());
    config.server_url = *server_url;

    // Shared by the five reads below. Once it is set, the later reads do nothing, so one check at
    // the end reports the first bad flag in this order.
    std::string error;
    read_flag(*values, kLockConnectionMode, config.lock_connection_mode, error);
    read_flag(*values, kRequireSignIn, config.require_sign_in, error);
    read_flag(*values, kCloudOnly, config.cloud_only, error);
    read_flag(*values, kLocalProcessingOnly, config.local_processing_only, error);
    read_flag(*values, kLoginAgreementEnabled, config.login_agreement_enabled, error);
    if (!error.empty()) return std::unexpected(error);

    const auto& update_mode = (*values)[kUpdateMode];
    // The first test catches an absent member and the second an explicit null; both leave
    // update_mode empty.
    if (update_mode && !update_mode->is_null()) {
        auto mode = update_mode_from_value(*update_mode);
        if (!mode) return std::unexpected(mode.error() + " for member `updateMode`");
        config.update_mode = *mode;
    }
    return config;
}

}  // namespace vq::app::commands::connection
