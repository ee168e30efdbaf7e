/*
 * Exercises saving, reading and clearing of auth and refresh tokens against an in-memory
 * credential store and a real tokens.json in a temporary folder. The fixture joins the two in a
 * TokenStorage, and the tests steer the fake with its failure flags, or the token code with
 * environment switches, then look at both places. Reads ask the credential store first, so many
 * tests check that a token saved to the file is not hidden by an older credential. File text
 * prepared by a test is written before the first access through the registry that will read it.
 */
#include "app/commands/auth/tokens.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "framework/plugins/log/log.h"
#include "test_support.h"

namespace vq::app::commands::auth {
namespace {

using vq::platform::CredentialEntry;
using vq::platform::CredentialError;
using Kind = vq::platform::CredentialError::Kind;
using vq::testing::ScopedEnv;
using vq::testing::TempDir;

// An in-memory credential store whose operations can be made to fail.
class FakeCredentials : public vq::platform::CredentialStore {
public:
    // The length check also comes before the unreachable flag, so an overlong secret gives
    // too_long even when the keyring cannot be reached. The caller then learns of the unreachable
    // keyring only from a later call.
    std::expected<void, CredentialError> write_secret(const CredentialEntry& entry, const std::string& secret) override {
        ++calls;
        // Like the real store, the length is checked before the store is asked.
        if (vq::platform::utf16_length(secret) > vq::platform::kMaxSecretUtf16Units) {
            return std::unexpected(CredentialError{Kind::too_long, "too long"});
        }
        if (unreachable) return std::unexpected(kNoService);
        if (fail_write) return std::unexpected(CredentialError{Kind::system_error, "write refused"});
        secrets[entry.user] = secret;
        return {};
    }
    // With corrupt_reads a stored "new" comes back as "new?", so the write succeeds and only a
    // comparison after reading back can detect the damage.
    std::expected<std::string, CredentialError> read_secret(const CredentialEntry& entry) override {
        ++calls;
        if (unreachable) return std::unexpected(kNoService);
        if (fail_read) return std::unexpected(CredentialError{Kind::system_error, "read refused"});
        auto it = secrets.find(entry.user);
        if (it == secrets.end()) return std::unexpected(CredentialError{Kind::not_found, "none"});
        return corrupt_reads ? it->second + "?" : it->second;
    }
    // Deleting a missing entry is a not_found error, not a success, so the token code has to
    // accept that kind itself when there is nothing to clear.
    std::expected<void, CredentialError> delete_secret(const CredentialEntry& entry) override {
        ++calls;
        if (unreachable) return std::unexpected(kNoService);
        if (fail_delete) return std::unexpected(CredentialError{Kind::system_error, "delete refused"});
        if (secrets.erase(entry.user) == 0) return std::unexpected(CredentialError{Kind::not_found, "none"});
        return {};
    }

    // Keyed by the entry's user alone; the service is ignored. The tests look entries up as
    // "auth-token" and "refresh-token".
    std::map<std::string, std::string> secrets;
    // Counts attempts, including those that fail, so zero proves the keyring was never asked.
    int calls = 0;
    bool fail_write = false;
    bool fail_read = false;
    bool fail_delete = false;
    bool corrupt_reads = false;
    // Takes precedence over the three fail flags, because each operation tests it first.
    bool unreachable = false;
    inline static const CredentialError kNoService{Kind::no_logon_session, "no Secret Service on the bus"};
};

// Collects the sign-in log lines written while it lives.
class CapturedLog {
  public:
    CapturedLog() {
        vq::fw::log::set_max_level(vq::fw::log::Level::debug);
        // The sink holds a pointer to this object, which is why copying is deleted; that also
        // leaves the class without an implicit move.
        vq::fw::log::set_sink([this](const std::string& line) { lines.push_back(line); });
    }
    // The sink is removed before lines is destroyed, otherwise a later log line would be pushed
    // into a dead vector. The level goes back to the default, not to whatever was set before.
    ~CapturedLog() {
        vq::fw::log::set_sink({});
        vq::fw::log::set_max_level(vq::fw::log::kDefaultMaxLevel);
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    [[nodiscard]] std::vector<std::string> naming(const std::string& text) const {
        std::vector<std::string> found;
        for (const auto& line : lines) {
            if (line.find(text) != std::string::npos) found.push_back(line);
        }
        return found;
    }
    std::vector<std::string> lines;
};

class Tokens : public ::testing::Test {
protected:
    TokenStorage storage() { return {stores, credentials}; }
    // Empty text gives a JSON null, which differs from the empty object that a cleared store
    // leaves in the file.
    nlohmann::json file_contents() {
        auto text = vq::testing::read_text_file(temp.path() / "tokens.json");
        return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
    }
    bool file_exists() { return std::filesystem::exists(temp.path() / "tokens.json"); }

    // Declared before stores, so the folder exists when the registry is built and outlives it on
    // destruction.
    TempDir temp;
    // Both switches are held absent, so that a value in the caller's environment cannot steer the
    // tests away from the keyring.
    ScopedEnv no_auth_switch{"TARNWELL_PDF_TEST_FORCE_AUTH_KEYRING_FAIL", std::nullopt};
    ScopedEnv no_refresh_switch{"TARNWELL_PDF_TEST_FORCE_REFRESH_KEYRING_FAIL", std::nullopt};
    vq::fw::StoreRegistry stores{temp.path(), {}, std::chrono::hours(1)};
    FakeCredentials credentials;
};

TEST_F(Tokens, BlankAuthTokenIsRefusedAndNothingIsTouched) {
    // The last value is the UTF-8 form of U+3000, the ideographic space, so blank covers more than
    // ASCII whitespace.
    for (const char* blank : {"", "   ", "\t\n\r ", "\xE3\x80\x80"}) {
        auto saved = save_auth_token(storage(), blank);
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(saved.error(), "Token cannot be empty");
    }
    EXPECT_EQ(credentials.calls, 0);
    EXPECT_FALSE(file_exists());
}

TEST_F(Tokens, AuthTokenIsTrimmedAndKeyringSaveDropsTheFileCopy) {
    vq::testing::write_text_file(temp.path() / "tokens.json", R"({"auth_token": "old"})");
    ASSERT_TRUE(save_auth_token(storage(), " \tabc\n").has_value());
    EXPECT_EQ(credentials.secrets["auth-token"], "abc");
    // The older file copy is removed by rewriting the file without the member, which leaves an
    // empty object rather than no file.
    EXPECT_EQ(file_contents(), nlohmann::json::object());
    EXPECT_EQ(get_auth_token(storage()).value(), "abc");
}

TEST_F(Tokens, KeyringSaveWithoutFileCopyDoesNotWriteTheFile) {
    ASSERT_TRUE(save_auth_token(storage(), "abc").has_value());
    ASSERT_TRUE(save_refresh_token(storage(), "def").has_value());
    EXPECT_FALSE(file_exists());
}

TEST_F(Tokens, AuthSwitchForcesTheFileAndLeavesTheKeyringAlone) {
    ScopedEnv forced("TARNWELL_PDF_TEST_FORCE_AUTH_KEYRING_FAIL", "");
    ASSERT_TRUE(save_auth_token(storage(), "file-token").has_value());
    EXPECT_EQ(file_contents()["auth_token"], "file-token");
    EXPECT_EQ(get_auth_token(storage()).value(), "file-token");
    ASSERT_TRUE(clear_auth_token(storage()).has_value());
    EXPECT_EQ(file_contents(), nlohmann::json::object());
    // Checked before the refresh save below, which does reach the keyring. Zero here means the
    // switch bypasses the keyring for save, get and clear alike.
    EXPECT_EQ(credentials.calls, 0);
    // The auth switch has no effect on refresh tokens.
    ASSERT_TRUE(save_refresh_token(storage(), "r").has_value());
    EXPECT_EQ(credentials.secrets["refresh-token"], "r");
}

TEST_F(Tokens, RefreshSwitchForcesTheFileOnly) {
    ScopedEnv forced("TARNWELL_PDF_TEST_FORCE_REFRESH_KEYRING_FAIL", "1");
    ASSERT_TRUE(save_refresh_token(storage(), "  spaced  ").has_value());
    // The surrounding spaces survive, unlike in an auth token, which is trimmed before it is
    // stored.
    EXPECT_EQ(file_contents()["refresh_token"], "  spaced  ");
    EXPECT_EQ(get_refresh_token(storage()).value(), "  spaced  ");
    EXPECT_EQ(credentials.calls, 0);
}

TEST_F(Tokens, RefreshTokensKeepSpacesAndMayBeEmpty) {
    ASSERT_TRUE(save_refresh_token(storage(), " r ").has_value());
    EXPECT_EQ(get_refresh_token(storage()).value(), " r ");
    ASSERT_TRUE(save_refresh_token(storage(), "").has_value());
    EXPECT_EQ(get_refresh_token(storage()).value(), "");
}

TEST_F(Tokens, OnlyJsonStringsInTheFileCountAsTokens) {
    for (const char* content : {R"({"auth_token": 5, "refresh_token": null})", R"({"auth_token": {}})", "{broken"}) {
        // Each content gets its own registry, so nothing loaded for the previous one can answer
        // for the next.
        vq::fw::StoreRegistry fresh(temp.path(), {}, std::chrono::hours(1));
        vq::testing::write_text_file(temp.path() / "tokens.json", content);
        EXPECT_EQ(get_auth_token({fresh, credentials}).value(), std::nullopt) << content;
        EXPECT_EQ(get_refresh_token({fresh, credentials}).value(), std::nullopt) << content;
    }
}

TEST_F(Tokens, KeyringTokenWinsOverTheFile) {
    vq::testing::write_text_file(temp.path() / "tokens.json", R"({"auth_token": "file"})");
    credentials.secrets["auth-token"] = "keyring";
    EXPECT_EQ(get_auth_token(storage()).value(), "keyring");
    // A failing keyring read is not passed on as an error; the lookup moves on to the file.
    credentials.fail_read = true;
    EXPECT_EQ(get_auth_token(storage()).value(), "file");
}

TEST_F(Tokens, TokenTooLongForTheKeyringGoesToTheFileAndRemovesTheStaleKeyringCopy) {
    // Each 'a' is one UTF-16 unit, so this is the longest secret that still fits, and adding "b"
    // puts it one unit over.
    std::string limit(vq::platform::kMaxSecretUtf16Units, 'a');
    ASSERT_TRUE(save_refresh_token(storage(), limit).has_value());
    EXPECT_EQ(credentials.secrets["refresh-token"], limit);
    ASSERT_TRUE(save_refresh_token(storage(), limit + "b").has_value());
    // Had the old credential stayed, the next read would return it instead of the longer token in
    // the file.
    EXPECT_EQ(credentials.secrets.count("refresh-token"), 0U);
    EXPECT_EQ(get_refresh_token(storage()).value(), limit + "b");

    ASSERT_TRUE(save_auth_token(storage(), limit).has_value());
    ASSERT_TRUE(save_auth_token(storage(), limit + "b").has_value());
    EXPECT_EQ(get_auth_token(storage()).value(), limit + "b");
}

// The fake stores "new" but reads back "new?", so the save turns to the file. The credential must
// then be deleted, or reads would return the damaged text first.
TEST_F(Tokens, UnverifiedKeyringWriteFallsBackWithoutLeavingAShadowingCredential) {
    credentials.corrupt_reads = true;
    ASSERT_TRUE(save_auth_token(storage(), "new").has_value());
    EXPECT_EQ(file_contents()["auth_token"], "new");
    EXPECT_EQ(credentials.secrets.count("auth-token"), 0U);
}

TEST_F(Tokens, FallbackSaveReportsAStaleKeyringTokenItCannotRemove) {
    credentials.secrets["refresh-token"] = "stale";
    credentials.fail_write = true;
    credentials.fail_delete = true;
    auto saved = save_refresh_token(storage(), "new");
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), "Failed to remove older token from keyring: delete refused");
    // The new token is in the file although the save reports an error: the error says that "stale"
    // would still be read in its place.
    EXPECT_EQ(file_contents()["refresh_token"], "new");
}

TEST_F(Tokens, ClearOverwritesWhenDeleteFailsAndReportsWhenBothFail) {
    credentials.secrets["auth-token"] = "secret";
    credentials.fail_delete = true;
    // When the delete fails, clearing falls back to overwriting the credential with empty text, so
    // the secret is gone though the entry remains.
    ASSERT_TRUE(clear_auth_token(storage()).has_value());
    EXPECT_EQ(get_auth_token(storage()).value(), "") << "an overwritten credential reads as the empty text";

    // The delete still fails from above, so now both ways are closed. The reported reason is that
    // of the overwrite, the last attempt.
    credentials.secrets["refresh-token"] = "secret";
    credentials.fail_write = true;
    auto cleared = clear_refresh_token(storage());
    ASSERT_FALSE(cleared.has_value());
    EXPECT_EQ(cleared.error(), "Failed to remove refresh token from keyring: write refused");
    EXPECT_EQ(file_contents(), nlohmann::json::object()) << "the file copy is cleared all the same";
}

TEST_F(Tokens, AnUnreachableKeyringIsNoTokenThereAndEachCommandSaysWhyOnce) {
    credentials.unreachable = true;
    // The order matters: the two saves put their tokens in the file and the two clears take them
    // out again, which is why the file ends as an empty object.
    const struct {
        const char* command;
        std::function<bool()> run;
        const char* level;
    } commands[] = {
        {"save_auth_token", [&] { return save_auth_token(storage(), "a").has_value(); }, "[INFO]"},
        {"save_refresh_token", [&] { return save_refresh_token(storage(), "r").has_value(); }, "[INFO]"},
        {"clear_auth_token", [&] { return clear_auth_token(storage()).has_value(); }, "[WARN]"},
        {"clear_refresh_token", [&] { return clear_refresh_token(storage()).has_value(); }, "[WARN]"},
    };
    for (const auto& command : commands) {
        // A new log for each command keeps the count of one from including lines of the commands
        // before it.
        CapturedLog log;
        credentials.calls = 0;
        EXPECT_TRUE(command.run()) << command.command;
        auto reasons = log.naming("no Secret Service on the bus");
        ASSERT_EQ(reasons.size(), 1U) << command.command;
        EXPECT_NE(reasons.front().find(command.level), std::string::npos) << reasons.front();
        EXPECT_EQ(credentials.calls, 1) << command.command << " asks an unreachable keyring only once";
    }
    EXPECT_EQ(file_contents(), nlohmann::json::object());
}

TEST_F(Tokens, ATokenTooLongForTheKeyringStillSavesWhenTheKeyringIsUnreachable) {
    credentials.unreachable = true;
    CapturedLog log;
    // The write fails on length alone, so the unreachable keyring shows up only when the older
    // credential is to be removed. That must not fail the save, and the reason is still logged
    // once.
    ASSERT_TRUE(
        save_auth_token(storage(), std::string(vq::platform::kMaxSecretUtf16Units + 1, 'a')).has_value());
    EXPECT_EQ(log.naming("no Secret Service on the bus").size(), 1U);
    EXPECT_EQ(get_auth_token(storage()).value(), std::string(vq::platform::kMaxSecretUtf16Units + 1, 'a'));
}

TEST_F(Tokens, AFailedDeleteIsReportedOnlyWhileTheTokenCanStillBeRead) {
    credentials.fail_delete = true;
    credentials.fail_write = true;
    credentials.fail_read = true;
    credentials.secrets["auth-token"] = "unreadable";
    // Delete, overwrite and read all fail, so the leftover credential cannot be returned ahead of
    // the file, and neither command treats it as an error.
    EXPECT_TRUE(save_auth_token(storage(), "new").has_value());
    EXPECT_TRUE(clear_auth_token(storage()).has_value());

    // An empty credential (what an earlier overwrite left) is cleared enough, but
    // it would still be answered in place of a token saved to the file.
    credentials.fail_read = false;
    credentials.secrets["auth-token"] = "";
    EXPECT_TRUE(clear_auth_token(storage()).has_value());
    auto saved = save_auth_token(storage(), "new");
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), "Failed to remove older token from keyring: delete refused");
}

TEST_F(Tokens, SwitchValuesThatAreNotUnicodeCountAsAbsent) {
    // Neither value is valid UTF-8: 0xFF never occurs in it, and 0xC3 needs a continuation byte.
    // With 0xA9 after it, as below, it is valid and the switch takes effect.
    ScopedEnv auth("TARNWELL_PDF_TEST_FORCE_AUTH_KEYRING_FAIL", "\xFF\xFE");
    ScopedEnv refresh("TARNWELL_PDF_TEST_FORCE_REFRESH_KEYRING_FAIL", "\xC3");
    EXPECT_TRUE(auth_token_entry().has_value());
    EXPECT_TRUE(refresh_token_entry().has_value());
    ScopedEnv unicode("TARNWELL_PDF_TEST_FORCE_AUTH_KEYRING_FAIL", "\xC3\xA9");
    EXPECT_EQ(auth_token_entry().error(), "Forced keyring failure for tests");
}

// The keyring answers not_found, which counts as cleared. Unlike a keyring save with no file copy,
// a clear creates the file even when there was nothing to remove.
TEST_F(Tokens, ClearWithNothingStoredStillWritesTheFile) {
    ASSERT_TRUE(clear_auth_token(storage()).has_value());
    EXPECT_EQ(file_contents(), nlohmann::json::object());
}

TEST_F(Tokens, UnwritableFolderFailsTheFallbackButTheRunStillSeesTheToken) {
    ScopedEnv forced("TARNWELL_PDF_TEST_FORCE_AUTH_KEYRING_FAIL", "");
    vq::fw::StoreRegistry failing(temp.path(), {[](const char*, const char*) { return -1; }}, std::chrono::hours(1));
    auto saved = save_auth_token({failing, credentials}, "t");
    ASSERT_FALSE(saved.has_value());
    // Only the start of the message is compared, since the rest comes from the failed save itself.
    EXPECT_EQ(saved.error().rfind("Failed to save tokens store: ", 0), 0U) << saved.error();
    // The token was set in the registry before the save failed, so the same registry still returns
    // it.
    EXPECT_EQ(get_auth_token({failing, credentials}).value(), "t");
}

}  // namespace
}  // namespace vq::app::commands::auth
