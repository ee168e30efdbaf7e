/*
 * Checks the reading rules against store files that are already on disk when the registry opens
 * them, so parsing and reading are exercised together. Each table row holds a file text and the
 * results expected from it, and one parameterized body runs the readers over every row. Two plain
 * tests cover a store that cannot be opened, and the conversions together with the initial
 * connection state.
 */
#include "app/state/connection_store.h"

#include <gtest/gtest.h>

#include "app/state/connection_store_test_support.h"

namespace vq::app::state {
namespace {

using testing::SettingsStoreFixture;
using testing::UnopenableStore;

// The member defaults are the results expected of a store without usable settings, so a row names
// only what differs. Designated initializers must follow the declaration order, so reordering
// members here breaks the rows.
struct StoredCase {
    std::string name{};
    std::string file_text{};
    ConnectionMode mode = ConnectionMode::SaaS;
    std::optional<std::string> url{};
    bool cloud_only = false;
    bool login_agreement = false;
    bool lock = false;
};

// GoogleTest finds this overload through the namespace of its argument and shows the row's name in
// failure messages.
void PrintTo(const StoredCase& test_case, std::ostream* out) {
    *out << test_case.name;
}

class StoredValues : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredValues, ReadByTheReadingRules) {
    const auto& c = GetParam();
    SettingsStoreFixture settings(c.file_text);
    auto store = settings.registry().open(kConnectionStoreName);
    // An ASSERT, since every line below dereferences the store.
    ASSERT_TRUE(store.has_value()) << store.error();

    EXPECT_EQ(read_connection_mode(**store), c.mode);
    auto server = read_server_config(**store);
    // Reduces the server to an optional URL, so that one comparison covers both a missing server
    // and a wrong address.
    EXPECT_EQ(server ? std::optional(server->url) : std::nullopt, c.url);
    EXPECT_EQ(read_cloud_only(**store), c.cloud_only);
    EXPECT_EQ(read_store_flag(**store, store_keys::kLockConnectionMode), c.lock);
    // Takes the registry because this reader opens the store by name itself.
    EXPECT_EQ(read_login_agreement_enabled(settings.registry()), c.login_agreement);
}

// Several rows mark a boundary in pairs: {"local": null} reads as Local but {"local": 1} falls
// back to SaaS, and a server array of one element is accepted while one of two is not. The closing
// lambda makes the test names, which GoogleTest requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValues,
    ::testing::Values(
        StoredCase{.name = "EmptyFile", .file_text = ""},
        StoredCase{.name = "InvalidJson", .file_text = R"({"connection_mode": "local",)"},
        StoredCase{.name = "Local",
                   .file_text = R"({"connection_mode": "local", "lock_connection_mode": true})",
                   .mode = ConnectionMode::Local,
                   .lock = true},
        StoredCase{.name = "WrongLetterCase", .file_text = R"({"connection_mode": "SelfHosted"})"},
        StoredCase{.name = "ModeAsObject",
                   .file_text = R"({"connection_mode": {"local": null}})",
                   .mode = ConnectionMode::Local},
        StoredCase{.name = "ModeAsObjectWithValue", .file_text = R"({"connection_mode": {"local": 1}})"},
        StoredCase{.name = "ServerWithMoreMembers",
                   .file_text =
                       R"({"connection_mode": "selfhosted", "server_config": {"url": "https://a", "x": 1}})",
                   .mode = ConnectionMode::SelfHosted,
                   .url = "https://a"},
        StoredCase{
            .name = "ServerAsArray", .file_text = R"({"server_config": ["https://b"]})", .url = "https://b"},
        StoredCase{.name = "ServerAsLongArray",
                   .file_text = R"({"server_config": ["https://b", "https://c"]})"},
        StoredCase{.name = "ServerUrlNumber", .file_text = R"({"server_config": {"url": 5}})"},
        StoredCase{.name = "ServerEmptyObject", .file_text = R"({"server_config": {}})"},
        StoredCase{.name = "ServerNull", .file_text = R"({"server_config": null})"},
        StoredCase{.name = "SaasOnlyFallback", .file_text = R"({"saas_only": true})", .cloud_only = true},
        StoredCase{.name = "CloudOnlyNullHidesSaasOnly",
                   .file_text = R"({"cloud_only": null, "saas_only": true})"},
        StoredCase{.name = "CloudOnlyWins",
                   .file_text = R"({"cloud_only": true, "saas_only": false})",
                   .cloud_only = true},
        StoredCase{
            .name = "FlagsAsStringsAndNumbers",
            .file_text =
                R"({"login_agreement_enabled": "true", "lock_connection_mode": 1, "cloud_only": "true"})"},
        StoredCase{.name = "LoginAgreement",
                   .file_text = R"({"login_agreement_enabled": true})",
                   .login_agreement = true}),
    [](const auto& test) { return test.param.name; });

TEST(LoginAgreement, UnopenableStoreReadsOff) {
    UnopenableStore store;
    // Here false stems from the failed open, not from a stored value.
    EXPECT_FALSE(read_login_agreement_enabled(store.registry()));
}

TEST(ConnectionStateConversions, WriteTheStoredForms) {
    EXPECT_EQ(connection_mode_to_json(ConnectionMode::SelfHosted), "selfhosted");
    EXPECT_EQ(connection_mode_name(ConnectionMode::SaaS), "SaaS");
    EXPECT_EQ(server_config_to_json({"https://a"}), nlohmann::json::parse(R"({"url": "https://a"})"));
    EXPECT_EQ(server_config_from_value(nlohmann::json::parse("{}")).error(), "missing field `url`");

    AppConnectionState state;
    auto initial = state.snapshot();
    EXPECT_EQ(initial.mode, ConnectionMode::SaaS);
    EXPECT_FALSE(initial.server_config.has_value());
    EXPECT_FALSE(initial.lock_connection_mode);
}

}  // namespace
}  // namespace vq::app::state
