/*
 * Drives the connection commands against a fixture-backed settings store and checks the returned
 * value or error, the saved JSON and the in-memory mirror held in AppConnectionState. A
 * parameterized suite covers which mode and server combinations the stored policy flags admit, and
 * single tests cover the lock, a failed save, the defaults and the first-launch flag. Every test
 * builds its own store and state, so nothing carries over between them. The fixture gives two
 * views: saved() is what was written out, current() is what the open store holds in memory, and
 * the failed-save test relies on the difference.
 */
#include "app/commands/connection/connection_commands.h"

#include <gtest/gtest.h>

#include "app/state/connection_store_test_support.h"

namespace vq::app::commands::connection {
namespace {

using nlohmann::json;
using state::ConnectionMode;
using testing::SettingsStoreFixture;

constexpr const char* kSignInRequired = "Your administrator requires sign-in before using this app";
constexpr const char* kCloudRequired = "Your administrator requires Tarnwell Cloud sign-in";

struct PolicyCase {
    std::string name;
    std::string stored;  // the store file before the call
    ConnectionMode mode;
    bool with_server;
    std::string error;  // empty: accepted
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is reported by
// its name and not as a dump of the struct.
void PrintTo(const PolicyCase& test_case, std::ostream* out) {
    *out << test_case.name;
}

class ConnectionPolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(ConnectionPolicy, StoresTheModeOrRefuses) {
    const auto& c = GetParam();
    SettingsStoreFixture settings(c.stored);
    state::AppConnectionState state;
    std::optional<state::ServerConfig> server;
    if (c.with_server) server = state::ServerConfig{"https://pdf.example"};

    // The lock argument stays absent, so the outcome depends only on the stored flags, the mode
    // and the server passed in.
    auto result = set_connection_mode(settings.registry(), state, c.mode, server, std::nullopt);

    if (!c.error.empty()) {
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), c.error);
        EXPECT_EQ(settings.saved(), json::parse(c.stored)) << "a refused call writes nothing";
        // The in-memory content is checked as well, because a value that was set but not saved
        // would not show up in saved().
        EXPECT_FALSE(settings.current().contains("setup_completed"));
        // A fresh mirror starts at SaaS, so a refused Local or SelfHosted would show here if it
        // had been copied.
        EXPECT_EQ(state.snapshot().mode, ConnectionMode::SaaS);
        return;
    }
    ASSERT_TRUE(result.has_value()) << result.error();
    json saved = settings.saved();
    EXPECT_EQ(saved["connection_mode"], state::connection_mode_text(c.mode));
    EXPECT_EQ(saved["setup_completed"], true);
    EXPECT_EQ(saved.contains("server_config"), c.with_server);
    if (c.with_server) {
        EXPECT_EQ(saved["server_config"], json::parse(R"({"url": "https://pdf.example"})"));
    }
    auto mirrored = state.snapshot();
    EXPECT_EQ(mirrored.mode, c.mode);
    EXPECT_EQ(mirrored.server_config, server);
}

const std::string kSignIn = R"({"require_sign_in": true, "server_config": {"url": "https://old"}})";
const std::string kCloud = R"({"cloud_only": true})";
const std::string kBoth = R"({"require_sign_in": true, "cloud_only": true})";

// With sign-in required, Local is refused and SaaS needs a server in the call, while SelfHosted
// passes with or without one. With cloud only, SelfHosted is refused and Local passes. The
// saas_only key counts only while cloud_only is absent, so a null cloud_only hides it and
// SelfHosted is accepted. With both flags set, each refused mode gets the message of the rule it
// breaks. PolicyBeforeLock expects an error although a stored lock alone would let the call
// succeed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionPolicy,
    ::testing::Values(
        PolicyCase{"NoPolicyLocal", "{}", ConnectionMode::Local, false, ""},
        PolicyCase{"SignInLocal", kSignIn, ConnectionMode::Local, false, kSignInRequired},
        PolicyCase{"SignInSaasWithoutServer", kSignIn, ConnectionMode::SaaS, false, kSignInRequired},
        PolicyCase{"SignInSaasWithServer", kSignIn, ConnectionMode::SaaS, true, ""},
        PolicyCase{"SignInSelfHosted", kSignIn, ConnectionMode::SelfHosted, true, ""},
        PolicyCase{"SignInSelfHostedWithoutServer", kSignIn, ConnectionMode::SelfHosted, false, ""},
        PolicyCase{"CloudSelfHosted", kCloud, ConnectionMode::SelfHosted, true, kCloudRequired},
        PolicyCase{"CloudLocal", kCloud, ConnectionMode::Local, false, ""},
        PolicyCase{"SaasOnlySelfHosted", R"({"saas_only": true})", ConnectionMode::SelfHosted, false,
                   kCloudRequired},
        PolicyCase{"CloudNullHidesSaasOnly", R"({"cloud_only": null, "saas_only": true})",
                   ConnectionMode::SelfHosted, true, ""},
        PolicyCase{"BothSelfHosted", kBoth, ConnectionMode::SelfHosted, true, kCloudRequired},
        PolicyCase{"BothSaasWithServer", kBoth, ConnectionMode::SaaS, true, ""},
        PolicyCase{"BothLocal", kBoth, ConnectionMode::Local, false, kSignInRequired},
        PolicyCase{"PolicyBeforeLock", R"({"require_sign_in": true, "lock_connection_mode": true})",
                   ConnectionMode::Local, false, kSignInRequired}),
    [](const auto& test) { return test.param.name; });

// Under a stored lock the call succeeds but drops all it was asked for: Local, no server and even
// the unlock request of false. The saved settings differ from the original by setup_completed
// alone.
TEST(SetConnectionMode, StoredLockKeepsSettingsButCompletesSetup) {
    const std::string stored =
        R"({"connection_mode": "selfhosted", "server_config": {"url": "https://kept"}, "lock_connection_mode": true})";
    SettingsStoreFixture settings(stored);
    state::AppConnectionState state;

    ASSERT_TRUE(set_connection_mode(settings.registry(), state, ConnectionMode::Local, std::nullopt, false)
                    .has_value());

    json expected = json::parse(stored);
    expected["setup_completed"] = true;
    EXPECT_EQ(settings.saved(), expected);
    // The mirror is not refreshed from the store on this path: the store says selfhosted, yet the
    // mirror stays at its initial SaaS.
    EXPECT_EQ(state.snapshot().mode, ConnectionMode::SaaS) << "the mirror keeps its values too";
}

// The mirror's lock is preset to true so that leaving it alone can be told from resetting it. The
// first call passes no lock and must keep true without writing the key; the second passes false
// and must change both the store and the mirror.
TEST(SetConnectionMode, LockChangesOnlyWhenGiven) {
    SettingsStoreFixture settings;
    state::AppConnectionState state;
    state.update([](state::ConnectionStateValues& values) { values.lock_connection_mode = true; });

    ASSERT_TRUE(
        set_connection_mode(settings.registry(), state, ConnectionMode::Local, std::nullopt, std::nullopt));
    EXPECT_FALSE(settings.saved().contains("lock_connection_mode"));
    EXPECT_TRUE(state.snapshot().lock_connection_mode);

    ASSERT_TRUE(set_connection_mode(settings.registry(), state, ConnectionMode::Local, std::nullopt, false));
    EXPECT_EQ(settings.saved()["lock_connection_mode"], false);
    EXPECT_FALSE(state.snapshot().lock_connection_mode);
}

TEST(SetConnectionMode, FailedSaveIsReportedAndKeptInMemory) {
    SettingsStoreFixture settings;
    state::AppConnectionState state;
    settings.fail_saves(1);

    auto result =
        set_connection_mode(settings.registry(), state, ConnectionMode::Local, std::nullopt, std::nullopt);

    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Failed to save store: Permission denied (os error 13)");
    // The new mode was set in memory before the save failed and is not rolled back.
    EXPECT_EQ(settings.current()["connection_mode"], "local");
}

TEST(GetConnectionConfig, EmptyStoreAnswersDefaultsInOrderAndResetsTheMirror) {
    SettingsStoreFixture settings;
    state::AppConnectionState state;
    state.update([](state::ConnectionStateValues& values) {
        // Each mirrored value is set away from its default, so the checks below pass only if
        // reading an empty store overwrites all three.
        values = {state::ServerConfig{"https://x"}, true, ConnectionMode::Local};
    });

    auto config = get_connection_config(settings.registry(), state);

    ASSERT_TRUE(config.has_value()) << config.error();
    // The answer is compared as text because member order is part of the contract, which comparing
    // parsed objects would not notice.
    EXPECT_EQ(to_json(*config).dump(),
              R"({"mode":"saas","server_config":null,"lock_connection_mode":false,"require_sign_in":false,)"
              R"("cloud_only":false,"local_processing_only":false})");
    auto mirrored = state.snapshot();
    EXPECT_EQ(mirrored.mode, ConnectionMode::SaaS);
    EXPECT_FALSE(mirrored.server_config.has_value());
    EXPECT_FALSE(mirrored.lock_connection_mode);
    EXPECT_EQ(settings.saved(), nullptr) << "reading writes nothing";
}

TEST(GetConnectionConfig, CopiesStoredValuesIntoTheMirror) {
    // The server is stored as a one-element array and the policy under saas_only. The answer must
    // still show an object with url and cloud_only as true.
    SettingsStoreFixture settings(
        R"({"connection_mode": "selfhosted", "server_config": ["https://a"], "lock_connection_mode": true,
            "require_sign_in": true, "saas_only": true, "local_processing_only": true})");
    state::AppConnectionState state;

    auto config = get_connection_config(settings.registry(), state);

    ASSERT_TRUE(config.has_value()) << config.error();
    EXPECT_EQ(to_json(*config).dump(),
              R"({"mode":"selfhosted","server_config":{"url":"https://a"},"lock_connection_mode":true,)"
              R"("require_sign_in":true,"cloud_only":true,"local_processing_only":true})");
    auto mirrored = state.snapshot();
    EXPECT_EQ(mirrored.mode, ConnectionMode::SelfHosted);
    EXPECT_EQ(mirrored.server_config, state::ServerConfig{"https://a"});
    EXPECT_TRUE(mirrored.lock_connection_mode);
}

// The string "true" still counts as a first launch, since only the JSON boolean ends it. Reset
// stores false and keeps the key, and is_first_launch treats that like a missing key.
TEST(SetupCompletion, FirstLaunchUntilLiteralTrueAndResetWritesFalse) {
    for (const auto& [stored, first] :
         std::vector<std::pair<std::string, bool>>{{"{}", true},
                                                   {R"({"setup_completed": "true"})", true},
                                                   {R"({"setup_completed": true})", false}}) {
        SettingsStoreFixture settings(stored);
        EXPECT_EQ(is_first_launch(settings.registry()).value(), first) << stored;
    }
    SettingsStoreFixture settings(R"({"setup_completed": true})");
    ASSERT_TRUE(reset_setup_completion(settings.registry()).has_value());
    EXPECT_EQ(settings.saved()["setup_completed"], false);
    EXPECT_TRUE(is_first_launch(settings.registry()).value());
}

// Only the prefix is compared, because the rest of the text comes from the store's own open error.
TEST(ConnectionCommands, UnopenableStoreIsReportedByEveryCommand) {
    testing::UnopenableStore store;
    state::AppConnectionState state;
    const std::string prefix = "Failed to access store: ";
    EXPECT_TRUE(get_connection_config(store.registry(), state).error().starts_with(prefix));
    EXPECT_TRUE(
        set_connection_mode(store.registry(), state, ConnectionMode::Local, std::nullopt, std::nullopt)
            .error()
            .starts_with(prefix));
    EXPECT_TRUE(is_first_launch(store.registry()).error().starts_with(prefix));
    EXPECT_TRUE(reset_setup_completion(store.registry()).error().starts_with(prefix));
}

}  // namespace
}  // namespace vq::app::commands::connection
