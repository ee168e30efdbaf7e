/*
 * Keeps the auth token and the refresh token in the desktop's credential store, with a store file
 * as the fallback. A save writes the credential and reads it back; if that fails it writes the
 * file and then removes any older credential. Reads ask the credential store first and the file
 * second, so a leftover credential would win over a newer file copy. Clearing works on both
 * places. Saves and clears go through a CommandKeyring, which remembers for the length of one
 * command that the store is unreachable.
 */
#include "app/commands/auth/tokens.h"

#include <glib.h>

#include <cstdlib>

#include "app/commands/auth/auth_log.h"
#include "app/utils/unicode_text.h"

namespace vq::app::commands::auth {
namespace {

using vq::platform::CredentialEntry;
using vq::platform::CredentialError;
using Kind = vq::platform::CredentialError::Kind;

constexpr const char* kFallbackUsed = "; using tokens store fallback";
constexpr const char* kTryingStoreFile = "; trying tokens store";
constexpr const char* kStoreFileOnly = "; clearing tokens store only";

// Present with any text, the empty one included, forces the credential store to
// fail; a value that is not valid UTF-8 counts as absent.
bool forced_failure(const char* switch_name) {
    const char* value = std::getenv(switch_name);
    return value != nullptr && g_utf8_validate(value, -1, nullptr);
}

// One command's view of the credential store. Once the store proved unreachable,
// later steps of the same command do not ask again: the answer would be the
// same, and every attempt may start a D-Bus activation.
class CommandKeyring final : public vq::platform::CredentialStore {
  public:
    explicit CommandKeyring(vq::platform::CredentialStore& store) : store_(store) {}

    std::expected<void, CredentialError> write_secret(const CredentialEntry& entry,
                                                      const std::string& secret) override {
        // Repeats the remembered error, so the caller sees the same failure as if the store had
        // been asked again.
        if (unreachable_) return std::unexpected(*unreachable_);
        return remember(store_.write_secret(entry, secret));
    }
    std::expected<std::string, CredentialError> read_secret(const CredentialEntry& entry) override {
        if (unreachable_) return std::unexpected(*unreachable_);
        return remember(store_.read_secret(entry));
    }
    std::expected<void, CredentialError> delete_secret(const CredentialEntry& entry) override {
        if (unreachable_) return std::unexpected(*unreachable_);
        return remember(store_.delete_secret(entry));
    }
    // Lets remove_shadowing_credential see that an earlier step of the command already found the
    // store unreachable.
    [[nodiscard]] const std::optional<CredentialError>& unreachable() const { return unreachable_; }

  private:
    template <typename Result>
    Result remember(Result result) {
        // Only errors that is_unreachable accepts are kept; after any other failure the next call
        // still goes to the store.
        if (!result && vq::platform::is_unreachable(result.error())) unreachable_ = result.error();
        return result;
    }

    // Not owned: the wrapped store must outlive this object, which lives on the stack of one
    // command.
    vq::platform::CredentialStore& store_;
    // Empty until the first unreachable error, and not reset afterwards; a new command starts with
    // a new object.
    std::optional<CredentialError> unreachable_;
};

// What a later read would answer from the credential store, if anything: a
// credential that cannot be read back is no token there.
std::optional<std::string> readable_credential(vq::platform::CredentialStore& keyring, const CredentialEntry& entry) {
    // Through a CommandKeyring known to be unreachable this gives nullopt without another attempt.
    auto read = keyring.read_secret(entry);
    if (!read) return std::nullopt;
    return *read;
}

std::expected<std::shared_ptr<vq::fw::Store>, std::string> open_tokens(TokenStorage storage) {
    auto store = storage.stores.open(kTokensStoreFile);
    if (!store) return std::unexpected("Failed to access tokens store: " + store.error());
    return store;
}

// After the credential store kept a token, an older copy in the file is dropped;
// the file is written only when there was something to drop.
void drop_file_copy(TokenStorage storage, const char* key) {
    auto store = storage.stores.open(kTokensStoreFile);
    // Failures to open or save are dropped here: the token is already in the credential store, and
    // reads prefer that one as long as it can be read.
    if (!store || !(*store)->has(key)) return;
    (*store)->remove(key);
    (void)(*store)->save();
}

std::expected<void, std::string> write_file_copy(TokenStorage storage, const char* key, const std::string& token) {
    auto store = open_tokens(storage);
    if (!store) return std::unexpected(store.error());
    (*store)->set(key, token);
    // Setting the value is not enough: a save that fails must reach the caller, because the file
    // is the only place left for the token.
    if (auto saved = (*store)->save(); !saved) return std::unexpected("Failed to save tokens store: " + saved.error());
    return {};
}

// A token saved to the file must not be shadowed by an older one left in the
// credential store, because reads prefer the credential store. An unreachable
// store holds nothing that could shadow it: logged once (unless the command
// already logged why the store failed) and otherwise ignored.
std::expected<void, std::string> remove_shadowing_credential(CommandKeyring& keyring,
                                                             const std::optional<CredentialEntry>& entry,
                                                             bool reason_logged, const char* kind) {
    // No entry could be made, so there is no credential to address, and a read in the same state
    // goes to the file as well.
    if (!entry) return {};
    // The caller has logged why the store failed, and nothing more can be learned from it, so the
    // delete is skipped.
    if (keyring.unreachable() && reason_logged) return {};
    auto removed = keyring.delete_secret(*entry);
    // not_found means that nothing is there to shadow the file copy, which is as good as a delete.
    if (removed || removed.error().kind == Kind::not_found) return {};
    if (vq::platform::is_unreachable(removed.error())) {
        if (!reason_logged) {
            auth_log(AuthLogLevel::Info, std::string("Keyring unreachable, so no older ") + kind +
                                             " is left in it: " + removed.error().description);
        }
        return {};
    }
    // Even an empty credential would be answered in place of the file copy.
    if (!readable_credential(keyring, *entry)) return {};
    // The new token is in the file by now, but reads would still answer the older credential, so
    // the save as a whole counts as failed.
    return std::unexpected("Failed to remove older token from keyring: " + removed.error().description);
}

std::expected<std::optional<std::string>, std::string> read_file_copy(TokenStorage storage, const char* key) {
    auto store = open_tokens(storage);
    if (!store) return std::unexpected(store.error());
    auto value = (*store)->get(key);
    // A value of another JSON type counts as no token rather than as an error.
    if (!value || !value->is_string()) return std::optional<std::string>{};
    return std::optional<std::string>{value->get<std::string>()};
}

// The log texts in which clearing differs between the two tokens; clear_credential appends the
// error description to each.
struct ClearTexts {
    const char* delete_failed;     // "...: {}. Attempting overwrite with empty token."
    const char* overwrite_failed;  // "...: {}"
    const char* unreachable;       // "...: {}" and the only-the-store-file phrase
};

// Deletes the credential, or failing that overwrites it with the empty text.
// Answers the failure only when a token of the user can still be read back.
std::optional<std::string> clear_credential(CommandKeyring& keyring, const CredentialEntry& entry,
                                            ClearTexts texts) {
    auto removed = keyring.delete_secret(entry);
    // nullopt means that no token of the user is known to be left here, so the command may
    // succeed.
    if (removed || removed.error().kind == Kind::not_found) return std::nullopt;
    if (vq::platform::is_unreachable(removed.error())) {
        auth_log(AuthLogLevel::Warn,
                 std::string(texts.unreachable) + removed.error().description + kStoreFileOnly);
        // An unreachable store does not fail the command; the caller still clears the file.
        return std::nullopt;
    }
    auth_log(AuthLogLevel::Warn, std::string(texts.delete_failed) + removed.error().description +
                                     ". Attempting overwrite with empty token.");
    // Replacing the secret takes the token away even where the store refuses to delete the entry.
    auto overwritten = keyring.write_secret(entry, "");
    if (overwritten) return std::nullopt;
    auth_log(AuthLogLevel::Warn, std::string(texts.overwrite_failed) + overwritten.error().description);
    // An empty credential is what a successful overwrite leaves: no token.
    auto left = readable_credential(keyring, entry);
    // Both attempts failed, yet that alone is no failure: a credential that cannot be read back,
    // or is empty, leaves no token to report.
    if (!left || left->empty()) return std::nullopt;
    // The reason given is that of the overwrite, the last attempt; the reason of the delete is
    // only in the log.
    return overwritten.error().description;
}

// Saves even when the key was absent, unlike drop_file_copy, so clearing can create a store file
// holding an empty object.
std::expected<void, std::string> clear_file_copy(TokenStorage storage, const char* key) {
    auto store = open_tokens(storage);
    if (!store) return std::unexpected(store.error());
    (*store)->remove(key);
    if (auto saved = (*store)->save(); !saved) return std::unexpected("Failed to save tokens store: " + saved.error());
    return {};
}

}  // namespace

// Only names the credential and does not contact the store. It fails only when the test switch is
// set, which sends the commands down their paths without a keyring.
std::expected<CredentialEntry, std::string> auth_token_entry() {
    if (forced_failure("TARNWELL_PDF_TEST_FORCE_AUTH_KEYRING_FAIL")) {
        return std::unexpected(std::string("Forced keyring failure for tests"));
    }
    auth_log(AuthLogLevel::Debug, std::string("Creating keyring entry with service='") + kCredentialService +
                                      "' username='auth-token'");
    auth_log(AuthLogLevel::Debug, "Keyring entry created successfully");
    return CredentialEntry{kCredentialService, "auth-token"};
}

std::expected<CredentialEntry, std::string> refresh_token_entry() {
    if (forced_failure("TARNWELL_PDF_TEST_FORCE_REFRESH_KEYRING_FAIL")) {
        return std::unexpected(std::string("Forced keyring failure for tests"));
    }
    return CredentialEntry{kCredentialService, "refresh-token"};
}

std::expected<void, std::string> save_auth_token(TokenStorage storage, const std::string& token) {
    // Surrounding white space is not part of the token: " abc\n" is stored as "abc", and a text of
    // white space alone is refused before either store is touched.
    std::string trimmed = trim_unicode_white_space(token);
    if (trimmed.empty()) {
        auth_log(AuthLogLevel::Warn, "Attempted to save empty auth token");
        return std::unexpected(std::string("Token cannot be empty"));
    }
    if (trimmed != token) auth_log(AuthLogLevel::Debug, "Auth token had surrounding whitespace; storing trimmed token");

    CommandKeyring keyring(storage.credentials);
    // Stays empty when no entry could be made, which tells remove_shadowing_credential that there
    // is nothing to delete.
    std::optional<CredentialEntry> entry;
    bool reason_logged = false;
    if (auto made = auth_token_entry(); !made) {
        auth_log(AuthLogLevel::Info, "Keyring entry unavailable for auth token: " + made.error() + kFallbackUsed);
    } else {
        entry = *made;
        if (auto written = keyring.write_secret(*entry, trimmed); !written) {
            auth_log(AuthLogLevel::Info,
                     "Keyring set failed for auth token: " + written.error().description + kFallbackUsed);
            // True only if the line just logged says that the store is unreachable; the later
            // cleanup then stays silent instead of logging it twice.
            reason_logged = vq::platform::is_unreachable(written.error());
        } else {
            // A write that reports success is not trusted yet: only a read that gives back the
            // same text counts as saved.
            auto read = keyring.read_secret(*entry);
            if (read && *read == trimmed) {
                // Dropped only after the read-back matched; done earlier, a keyring that loses the
                // token would leave no copy at all.
                drop_file_copy(storage, "auth_token");
                auth_log(AuthLogLevel::Info, "Auth token saved to keyring");
                return {};
            }
            auth_log(AuthLogLevel::Info, std::string("Keyring did not persist auth token") + kFallbackUsed);
        }
    }
    // The file is written before the older credential is removed, so a failed save returns with
    // that credential still in place.
    if (auto written = write_file_copy(storage, "auth_token", trimmed); !written) return written;
    if (auto removed = remove_shadowing_credential(keyring, entry, reason_logged, "auth token"); !removed) {
        return removed;
    }
    auth_log(AuthLogLevel::Info, "Auth token saved to tokens store (fallback)");
    return {};
}

// Asks the credential store once and therefore needs no CommandKeyring. The file is read when the
// entry is unavailable, when there is no credential and when the store fails.
std::expected<std::optional<std::string>, std::string> get_auth_token(TokenStorage storage) {
    if (auto entry = auth_token_entry(); !entry) {
        auth_log(AuthLogLevel::Warn, "Keyring entry unavailable for auth token: " + entry.error() + kTryingStoreFile);
    } else if (auto read = storage.credentials.read_secret(*entry); read) {
        // Whatever can be read wins, an empty text included; the file is not consulted then.
        return std::optional<std::string>{*read};
    } else if (read.error().kind == Kind::not_found) {
        auth_log(AuthLogLevel::Debug, "No auth token in keyring, trying tokens store");
    } else {
        auth_log(AuthLogLevel::Warn,
                 "Keyring error reading auth token: " + read.error().description + kTryingStoreFile);
    }
    return read_file_copy(storage, "auth_token");
}

std::expected<void, std::string> clear_auth_token(TokenStorage storage) {
    CommandKeyring keyring(storage.credentials);
    // Holds the keyring's failure until the file has been cleared, so that one place failing does
    // not keep the token in the other.
    std::optional<std::string> survived;
    if (auto entry = auth_token_entry(); !entry) {
        auth_log(AuthLogLevel::Warn,
                 "Keyring entry unavailable while clearing auth token: " + entry.error() + kStoreFileOnly);
    } else {
        survived = clear_credential(
            keyring, *entry,
            {"Failed to delete keyring credential: ", "Failed to overwrite keyring auth token: ",
             "Keyring unreachable while clearing auth token: "});
    }
    // A failure of the file is reported ahead of a surviving credential; if both occur, the caller
    // sees only this one.
    if (auto cleared = clear_file_copy(storage, "auth_token"); !cleared) return cleared;
    if (survived) return std::unexpected("Failed to remove auth token from keyring: " + *survived);
    return {};
}

// True only when the token was written and read back unchanged. The reason for a false is not
// passed on, so callers can only report that the keyring did not keep the token.
bool store_refresh_token_verified(vq::platform::CredentialStore& credentials, const std::string& token) {
    auto entry = refresh_token_entry();
    if (!entry) return false;
    if (!credentials.write_secret(*entry, token)) return false;
    auto read = credentials.read_secret(*entry);
    return read && *read == token;
}

std::expected<void, std::string> save_refresh_token(TokenStorage storage, const std::string& token) {
    auth_log(AuthLogLevel::Info, "Saving refresh token - trying keyring first");
    CommandKeyring keyring(storage.credentials);
    // Goes through the wrapper, so an unreachable store found here is not asked again by the
    // cleanup below. The token is stored as given, without the trimming and the check for
    // emptiness that save_auth_token makes.
    if (store_refresh_token_verified(keyring, token)) {
        drop_file_copy(storage, "refresh_token");
        auth_log(AuthLogLevel::Info, "Refresh token saved to keyring");
        return {};
    }
    auth_log(AuthLogLevel::Info, std::string("Keyring did not persist refresh token") + kFallbackUsed);
    if (auto written = write_file_copy(storage, "refresh_token", token); !written) return written;
    std::optional<CredentialEntry> entry;
    // Made anew because store_refresh_token_verified does not hand out its entry; when that fails,
    // entry stays empty and the cleanup does nothing.
    if (auto made = refresh_token_entry()) entry = *made;
    // Passes false because the reason was not logged above. If the store is unreachable, the
    // delete answers with the remembered error and the cleanup logs it once.
    if (auto removed = remove_shadowing_credential(keyring, entry, false, "refresh token"); !removed) {
        return removed;
    }
    auth_log(AuthLogLevel::Info, "Refresh token saved to tokens store (fallback)");
    return {};
}

// Follows the same order as get_auth_token: the credential store first, then the file.
std::expected<std::optional<std::string>, std::string> get_refresh_token(TokenStorage storage) {
    if (auto entry = refresh_token_entry(); !entry) {
        auth_log(AuthLogLevel::Warn,
                 "Keyring entry unavailable for refresh token: " + entry.error() + kTryingStoreFile);
    } else if (auto read = storage.credentials.read_secret(*entry); read) {
        auth_log(AuthLogLevel::Info, "Refresh token retrieved from keyring");
        return std::optional<std::string>{*read};
    } else if (read.error().kind == Kind::not_found) {
        auth_log(AuthLogLevel::Debug, "No refresh token in keyring, trying tokens store");
    } else {
        auth_log(AuthLogLevel::Warn,
                 "Keyring error reading refresh token: " + read.error().description + kTryingStoreFile);
    }
    auto stored = read_file_copy(storage, "refresh_token");
    // Only a store file that cannot be opened gets here as an error; a missing token is a success
    // with an empty optional.
    if (!stored) return stored;
    // Tests whether a token is present, not its text, so an empty stored text is logged as
    // retrieved.
    auth_log(AuthLogLevel::Info, *stored ? "Refresh token retrieved from tokens store" : "No refresh token found");
    return stored;
}

std::expected<void, std::string> clear_refresh_token(TokenStorage storage) {
    auth_log(AuthLogLevel::Info, "Clearing refresh token from all storage");
    CommandKeyring keyring(storage.credentials);
    std::optional<std::string> survived;
    if (auto entry = refresh_token_entry(); !entry) {
        auth_log(AuthLogLevel::Warn,
                 "Keyring entry unavailable while clearing refresh token: " + entry.error() + kStoreFileOnly);
    } else {
        survived = clear_credential(
            keyring, *entry,
            {"Failed to delete keyring refresh token: ", "Failed to overwrite keyring refresh token: ",
             "Keyring unreachable while clearing refresh token: "});
    }
    // Runs whether or not the credential could be removed, so the file copy is gone even when the
    // command then reports a surviving credential.
    if (auto cleared = clear_file_copy(storage, "refresh_token"); !cleared) return cleared;
    if (survived) return std::unexpected("Failed to remove refresh token from keyring: " + *survived);
    // Reached only when the file was cleared and no readable refresh token was found to survive in
    // the keyring.
    auth_log(AuthLogLevel::Info, "Refresh token cleared");
    return {};
}

}  // namespace vq::app::commands::auth
