/*
 * Runs apply_provisioning_file on real files in a machine-wide and a per-user folder and checks
 * what becomes of the store, the files, the in-memory connection state and the user's warning.
 * ProvisioningRun holds what one run shares: the fixture, the state and the recorded warnings;
 * files have to be placed before apply() is called. A table of ProvisioningCase rows drives one
 * parameterized test that compares the result, the saved store, both files and the recovery copy.
 * The separate tests after it cover what the rows have no column for: the state mirror, a save
 * that fails halfway, an unopenable store, a folder in the file's place, and the log.
 */
#include "app/commands/connection/provisioning.h"

#include <gtest/gtest.h>

#include <regex>

#include "app/commands/connection/update_mode.h"
#include "app/state/connection_store_test_support.h"
#include "app/utils/logging.h"

namespace vq::app::commands::connection {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::SettingsStoreFixture;
using vq::testing::read_text_file;
using vq::testing::write_text_file;

// One call of the warning callback, recorded so that a test can check the number of warnings as
// well as their exact wording.
struct Warning {
    std::string title;
    std::string text;
};

// Provisioning files in the fixture's folders, the call, and what it showed.
class ProvisioningRun {
  public:
    // `stored` is the store's text before the run; "{}" starts the run with no setting stored.
    explicit ProvisioningRun(const std::string& stored = "{}") : settings(stored) {}

    // nullopt leaves a file absent, which is not the same as an empty string: that would create an
    // empty file, and an empty file is not valid JSON.
    void place(const std::optional<std::string>& machine, const std::optional<std::string>& user) {
        if (machine) write_file(machine_file(), *machine);
        if (user) write_file(user_file(), *user);
    }
    std::expected<void, std::string> apply() {
        // The callback only appends, so a second warning would show up as a wrong count instead of
        // replacing the first. It captures `this`, so the run must outlive the call.
        return apply_provisioning_file(settings.registry(), state,
                                       [this](std::string title, std::string text) {
                                           warnings.push_back({std::move(title), std::move(text)});
                                       });
    }
    [[nodiscard]] fs::path machine_file() const { return settings.machine_folder() / kProvisioningFileName; }
    [[nodiscard]] fs::path user_file() const { return settings.user_folder() / kProvisioningFileName; }
    // Matches on the prefix alone, so that a copy with a malformed ending is still found and then
    // fails the stricter name check in the test.
    [[nodiscard]] std::vector<fs::path> recovery_copies() const {
        std::vector<fs::path> copies;
        // The per-user folder may not exist when only a machine-wide file was placed, and
        // directory_iterator throws on a missing folder.
        if (!fs::exists(settings.user_folder())) return copies;
        for (const auto& entry : fs::directory_iterator(settings.user_folder())) {
            if (entry.path().filename().string().starts_with("tarnwell-provisioning.invalid-")) {
                copies.push_back(entry.path());
            }
        }
        return copies;
    }

    SettingsStoreFixture settings;
    // A new state reports mode SaaS; the failed-save test relies on this to tell an untouched
    // mirror from one that was switched to SelfHosted.
    state::AppConnectionState state;
    std::vector<Warning> warnings;

  private:
    static void write_file(const fs::path& file, const std::string& text) {
        // The folders need not exist yet; create_directories accepts one that already does.
        fs::create_directories(file.parent_path());
        write_text_file(file, text);
    }
};

// Every member has a default, so a row names only what matters to it; designated initializers have
// to follow the order of declaration. `name` becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct ProvisioningCase {
    std::string name{};
    std::optional<std::string> machine_file{};
    std::optional<std::string> user_file{};
    std::string stored = "{}";
    std::string error{};  // "{machine}" stands for the machine-wide file's path; empty: success
    std::string saved{};  // the whole store file afterwards; empty: as stored
    // Counts only when `user_file` is set. False means that the file must be gone from its place,
    // either because it was applied and deleted or because it was set aside; `recovery_problem`
    // tells the two apart.
    bool user_file_kept = false;
    // Holds just the problem, since the test builds the rest of the warning around it. It needs
    // `user_file`, whose text is compared with the recovery copy, and an empty `error`, because
    // setting a file aside counts as success.
    std::string recovery_problem{};  // set: the per-user file is set aside for this problem
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const ProvisioningCase& test_case, std::ostream* out) {
    *out << test_case.name;
}

class Provisioning : public ::testing::TestWithParam<ProvisioningCase> {};

// One body serves three outcomes. Applied: no error, and the store equals `saved`. Set aside: no
// error, the store as before, one copy and one warning. Refused: the exact error, the store as
// before, and neither copy nor warning.
TEST_P(Provisioning, AppliesOrSetsAsideOrRefuses) {
    const auto& c = GetParam();
    ProvisioningRun run(c.stored);
    run.place(c.machine_file, c.user_file);

    auto result = run.apply();

    if (c.error.empty()) {
        // The streamed error() is evaluated only if the expectation fails, which is the only case
        // in which an error exists to be read.
        EXPECT_TRUE(result.has_value()) << result.error();
    } else {
        // The fixture's folder is known only at run time, so the rows write "{machine}" and the
        // real path is filled in here. The braces are escaped because they are repetition marks in
        // a regular expression.
        std::string expected =
            std::regex_replace(c.error, std::regex("\\{machine\\}"), run.machine_file().string());
        // Has to stop the test here, because error() may not be called on a result that holds a
        // value.
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), expected);
    }
    // Both sides are parsed JSON, so member order and spacing do not matter. The whole store is
    // compared, so a stray extra key fails a row just as a missing one does.
    EXPECT_EQ(run.settings.saved(), json::parse(c.saved.empty() ? c.stored : c.saved));
    if (c.machine_file) {
        EXPECT_EQ(read_text_file(run.machine_file()), *c.machine_file) << "never moved or changed";
    }
    if (c.user_file) {
        if (c.user_file_kept) {
            EXPECT_EQ(read_text_file(run.user_file()), *c.user_file);
        } else {
            // Holds for an applied file and for one that was set aside; the check of the copies
            // below decides which of the two happened.
            EXPECT_FALSE(fs::exists(run.user_file()));
        }
    }

    auto copies = run.recovery_copies();
    // Without an expected problem there must be neither a copy nor a warning, and the test ends
    // here because the rest reads copies[0].
    if (c.recovery_problem.empty()) {
        EXPECT_TRUE(copies.empty());
        EXPECT_TRUE(run.warnings.empty());
        return;
    }
    ASSERT_EQ(copies.size(), 1u);
    // regex_match has to cover the whole name, so a random part of five or seven characters fails.
    EXPECT_TRUE(std::regex_match(copies[0].filename().string(),
                                 std::regex(R"(tarnwell-provisioning\.invalid-[A-Za-z0-9]{6}\.json)")));
    EXPECT_EQ(read_text_file(copies[0]), *c.user_file) << "byte-identical";
    ASSERT_EQ(run.warnings.size(), 1u);
    EXPECT_EQ(run.warnings[0].title, "Vasten Quire provisioning");
    // The text has to name both paths: the copy to correct, whose random name is known only after
    // the run, and the original place to which the corrected file must return.
    EXPECT_EQ(run.warnings[0].text,
              "Your per-user provisioning file could not be applied. Existing settings have been kept.\n\n" +
                  c.recovery_problem + "\n\nA recovery copy is saved at:\n" + copies[0].string() +
                  "\n\nCorrect that copy and save it as:\n" + run.user_file().string() +
                  "\nThen restart Tarnwell PDF to apply it.");
}

const std::string kSelfHostedSaved =
    R"({"connection_mode": "selfhosted", "server_config": {"url": "https://machine"}, "lock_connection_mode": false,
        "setup_completed": true})";

// An unreadable per-user file is set aside and the call succeeds, while an unreadable machine-wide
// file is an error that begins with its path. An update mode is locked when it comes from the
// machine-wide file and unlocked when it comes from the user's. With cloudOnly a stored server
// survives only if the stored mode reads as "saas": "selfhosted" and the miswritten "SaaS" both
// lose it. In ArrayForm the members go by position, and the null in fourth place leaves cloud_only
// unwritten. A file with nothing to act on, such as a blank serverUrl, stays where it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, Provisioning,
    ::testing::Values(
        ProvisioningCase{.name = "NoFile", .stored = R"({"connection_mode": "local"})"},
        ProvisioningCase{.name = "MachineWideWinsOverUntouchedUserFile",
                         .machine_file = R"({"serverUrl": "https://machine"})",
                         .user_file = R"({"serverUrl": "https://user"})",
                         .saved = kSelfHostedSaved,
                         .user_file_kept = true},
        ProvisioningCase{
            .name = "InvalidUserFileSetAside",
            .user_file = "{\"serverUrl\": ",
            .stored = R"({"connection_mode": "local"})",
            .recovery_problem = "Failed to parse provisioning file: parse error at line 1, column 15: "
                                "syntax error while parsing value - unexpected end of input; expected "
                                "'[', '{', or a literal"},
        ProvisioningCase{
            .name = "BothCloudNamesSetAside",
            .user_file = R"({"cloudOnly": true, "saasOnly": true})",
            .recovery_problem = "Failed to parse provisioning file: duplicate field `cloudOnly`"},
        ProvisioningCase{
            .name = "RepeatedMemberSetAside",
            .user_file = R"({"serverUrl": "https://a", "serverUrl": "https://b"})",
            .recovery_problem =
                "Failed to parse provisioning file: duplicate member `serverUrl` at line 1, column 38"},
        ProvisioningCase{
            .name = "InvalidMachineFileRefused",
            .machine_file = R"({"requireSignIn": "yes"})",
            .stored = R"({"require_sign_in": false})",
            .error = "{machine}: Failed to parse provisioning file: invalid type: string \"yes\", "
                     "expected a boolean for member `requireSignIn`"},
        ProvisioningCase{
            .name = "TextAfterObjectRefused",
            .machine_file = R"({"updateMode": "auto"} x)",
            .error = "{machine}: Failed to parse provisioning file: parse error at line 1, column 24: "
                     "syntax error while parsing value - invalid literal; last read: '\"auto\"} x'; expected "
                     "end of input"},
        ProvisioningCase{.name = "WhiteSpaceServerUrlIsNotActionable",
                         .user_file = R"({"serverUrl": "  \t "})",
                         .user_file_kept = true},
        ProvisioningCase{.name = "LockAloneIsNotActionable",
                         .user_file = R"({"lockConnectionMode": true, "serverUrl": null, "other": 1})",
                         .user_file_kept = true},
        ProvisioningCase{
            .name = "ServerUrlTrimmedAndLocked",
            .user_file = R"({"serverUrl": "  https://pdf.example  ", "lockConnectionMode": true})",
            .saved = R"({"connection_mode": "selfhosted", "server_config": {"url": "https://pdf.example"},
                                     "lock_connection_mode": true, "setup_completed": true})"},
        ProvisioningCase{.name = "CloudOnlyWithServerUrlRefused",
                         .machine_file = R"({"cloudOnly": true, "serverUrl": "https://x"})",
                         .error = "{machine}: cloudOnly cannot be combined with a self-hosted serverUrl"},
        ProvisioningCase{.name = "StoredSaasOnlyWithServerUrlRefused",
                         .machine_file = R"({"serverUrl": "https://x"})",
                         .stored = R"({"saas_only": true})",
                         .error = "{machine}: cloudOnly cannot be combined with a self-hosted serverUrl"},
        ProvisioningCase{.name = "CloudOnlyFalseLiftsStoredSaasOnly",
                         .machine_file = R"({"cloudOnly": false, "serverUrl": "https://machine"})",
                         .stored = R"({"saas_only": true})",
                         .saved = R"({"cloud_only": false, "connection_mode": "selfhosted",
                                     "server_config": {"url": "https://machine"}, "lock_connection_mode": false,
                                     "setup_completed": true})"},
        ProvisioningCase{.name = "CloudOnlyKeepsServerOfStoredSaas",
                         .machine_file = R"({"cloudOnly": true})",
                         .stored = R"({"connection_mode": "saas", "server_config": {"url": "https://s"},
                                      "lock_connection_mode": true})",
                         .saved = R"({"connection_mode": "saas", "server_config": {"url": "https://s"},
                                     "lock_connection_mode": false, "cloud_only": true})"},
        ProvisioningCase{
            .name = "CloudOnlyDropsServerOfStoredSelfHosted",
            .machine_file = R"({"cloudOnly": true})",
            .stored = R"({"connection_mode": "selfhosted", "server_config": {"url": "https://s"},
                                      "setup_completed": false})",
            .saved = R"({"connection_mode": "saas", "lock_connection_mode": false, "cloud_only": true,
                                     "setup_completed": false})"},
        ProvisioningCase{
            .name = "CloudOnlyDropsServerOfUnreadableMode",
            .machine_file = R"({"cloudOnly": true})",
            .stored = R"({"connection_mode": "SaaS", "server_config": {"url": "https://s"}})",
            .saved = R"({"connection_mode": "saas", "lock_connection_mode": false, "cloud_only": true})"},
        ProvisioningCase{.name = "UpdateModeFromMachineWideIsLocked",
                         .machine_file = R"({"updateMode": "disabled"})",
                         .saved = R"({"update_mode": "disabled", "update_mode_locked": true})"},
        ProvisioningCase{.name = "UpdateModeFromUserLiftsOldLock",
                         .user_file = R"({"updateMode": {"auto": null}})",
                         .stored = R"({"update_mode": "disabled", "update_mode_locked": true})",
                         .saved = R"({"update_mode": "auto", "update_mode_locked": false})"},
        ProvisioningCase{.name = "ArrayForm",
                         .user_file = R"(["https://a", true, true, null, false, true, "prompt"])",
                         .saved = R"({"connection_mode": "selfhosted", "server_config": {"url": "https://a"},
                                     "lock_connection_mode": true, "setup_completed": true, "require_sign_in": true,
                                     "local_processing_only": false, "login_agreement_enabled": true,
                                     "update_mode": "prompt", "update_mode_locked": false})"},
        ProvisioningCase{
            .name = "ArrayOfWrongLength",
            .user_file = R"(["https://a"])",
            .recovery_problem = "Failed to parse provisioning file: invalid length 1, expected struct "
                                "ProvisioningConfig with 7 elements"},
        ProvisioningCase{.name = "PolicyFlagsOnly",
                         .user_file = R"({"requireSignIn": true, "localProcessingOnly": true,
                                         "loginAgreementEnabled": false})",
                         .saved = R"({"require_sign_in": true, "local_processing_only": true,
                                     "login_agreement_enabled": false})"}),
    [](const auto& test) { return test.param.name; });

// The in-memory state has to follow what was saved, without a restart: first for a self-hosted
// server, then for cloud only, and last for a file that does not touch the connection at all.
TEST(ProvisioningState, MirrorsTheAppliedServerOrCloudOnly) {
    ProvisioningRun self_hosted;
    self_hosted.place(std::nullopt, R"({"serverUrl": " https://pdf.example ", "lockConnectionMode": true})");
    ASSERT_TRUE(self_hosted.apply().has_value());
    auto values = self_hosted.state.snapshot();
    EXPECT_EQ(values.mode, state::ConnectionMode::SelfHosted);
    EXPECT_EQ(values.server_config, state::ServerConfig{"https://pdf.example"});
    EXPECT_TRUE(values.lock_connection_mode);

    // The stored mode is in object form and the server in array form. Both must be understood, or
    // the server would be dropped as it is for an unreadable mode.
    ProvisioningRun cloud(R"({"connection_mode": {"saas": null}, "server_config": ["https://s"]})");
    // Every value starts out different from the expected one (no server, locked, Local), so that
    // each expectation below proves an update and not a leftover.
    cloud.state.update([](state::ConnectionStateValues& v) {
        v = {std::nullopt, true, state::ConnectionMode::Local};
    });
    cloud.place(R"({"cloudOnly": true})", std::nullopt);
    ASSERT_TRUE(cloud.apply().has_value());
    values = cloud.state.snapshot();
    EXPECT_EQ(values.mode, state::ConnectionMode::SaaS);
    EXPECT_EQ(values.server_config, state::ServerConfig{"https://s"});
    EXPECT_FALSE(values.lock_connection_mode);

    ProvisioningRun flags_only;
    // Local differs from the initial SaaS, so a state that was reset to its defaults would be
    // noticed as well.
    flags_only.state.update([](state::ConnectionStateValues& v) { v.mode = state::ConnectionMode::Local; });
    flags_only.place(std::nullopt, R"({"requireSignIn": true})");
    ASSERT_TRUE(flags_only.apply().has_value());
    EXPECT_EQ(flags_only.state.snapshot().mode, state::ConnectionMode::Local) << "unchanged";
}

// The login agreement is saved on its own before the connection settings, so a failure between the
// two saves leaves the first one on disk.
TEST(ProvisioningState, FailedSaveKeepsTheMirrorAndTheSavedLoginAgreement) {
    ProvisioningRun run;
    run.place(std::nullopt, R"({"serverUrl": "https://x", "loginAgreementEnabled": true})");
    // Lets one save through and fails the next: the login agreement is stored, the server is not.
    run.settings.fail_saves(1, /*after=*/1);

    auto result = run.apply();

    ASSERT_FALSE(result.has_value());
    // The fault lies with the store and not with the file, so the error names the file but the
    // file is not set aside.
    EXPECT_EQ(result.error(), "Failed to save connection.json while applying " + run.user_file().string() +
                                  ": Permission denied (os error 13)");
    EXPECT_EQ(run.settings.saved(), json::parse(R"({"login_agreement_enabled": true})"));
    // The mirror changes only after a successful save; otherwise it would already say SelfHosted
    // here.
    EXPECT_EQ(run.state.snapshot().mode, state::ConnectionMode::SaaS);
    EXPECT_TRUE(fs::exists(run.user_file())) << "applied again at the next launch";
}

TEST(ProvisioningFailures, UnopenableStoreLeavesTheFileAlone) {
    ProvisioningRun run;
    run.place(std::nullopt, R"({"serverUrl": "https://x"})");
    testing::UnopenableStore unopenable;

    // No warning is due when the store cannot be opened, so the test passes no callback.
    auto result = apply_provisioning_file(unopenable.registry(), run.state, nullptr);

    ASSERT_FALSE(result.has_value());
    // Only the beginning is fixed; what follows the colon is the store's own error.
    EXPECT_TRUE(result.error().starts_with("Failed to access connection.json while applying " +
                                           run.user_file().string() + ": "))
        << result.error();
    EXPECT_TRUE(fs::exists(run.user_file()));
}

// A folder under the file's name exists but cannot be read as a file, which gives a read error
// instead of "no file".
TEST(ProvisioningFailures, FolderInPlaceOfTheFile) {
    ProvisioningRun machine;
    // Creates a folder at the path of the file itself, not just the folders above it.
    fs::create_directories(machine.machine_file());
    EXPECT_EQ(
        machine.apply().error(),
        machine.machine_file().string() + ": Failed to read provisioning file: Is a directory (os error 21)");

    // Here the read error leads to an attempt to set the file aside, which fails for the same
    // reason. The answer therefore joins both messages, and no warning is shown because there is
    // no copy to point to.
    ProvisioningRun user;
    fs::create_directories(user.user_file());
    EXPECT_EQ(user.apply().error(),
              "Failed to read provisioning file: Is a directory (os error 21); failed to back up "
              "provisioning: Is a "
              "directory (os error 21)");
    EXPECT_TRUE(user.recovery_copies().empty()) << "a copy that could not be filled is removed";
    EXPECT_TRUE(user.warnings.empty());
}

// The log has to tell an administrator which file was used, what it changed and why it is still
// there.
TEST(ProvisioningLog, NamesTheFileAndWhatWasApplied) {
    ProvisioningRun run;
    run.place(R"({"updateMode": "disabled", "loginAgreementEnabled": true})", std::nullopt);
    ASSERT_TRUE(run.apply().has_value());

    auto lines = recent_log_lines();
    // Guards the step back by four below, which would otherwise leave the range.
    ASSERT_GE(lines.size(), 4u);
    std::vector<std::string> messages;
    // Only the last four lines belong to this run. The text up to the first ": " is cut off
    // because it varies; a colon later in the message is kept.
    for (auto it = lines.end() - 4; it != lines.end(); ++it)
        messages.push_back(it->substr(it->find(": ") + 2));
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "🧩 Provisioning file detected: " + run.machine_file().string(),
                            "🧩 Provisioned login agreement enabled = true",
                            "🧩 Provisioning set update mode to Disabled (locked=true)",
                            "ℹ️ Provisioning applied from system location; leaving file in place",
                        }));
    // Shows that the logged lock is really in force: even the mode that is already set is refused.
    EXPECT_EQ(set_update_mode(run.settings.registry(), UpdateMode::Disabled).error(),
              "Update mode is locked by your administrator");
}

}  // namespace
}  // namespace vq::app::commands::connection
