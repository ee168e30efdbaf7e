// The four token commands against the stores a desktop can offer: a working
// keyring, none at all (a bus without a Secret Service, a Secret Service that
// refuses to start, no session bus) and a keyring that keeps a token it was told
// to drop. Real stores run in a child process on a session bus of their own, so
// the test neither touches nor depends on the bus it runs on.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "app/commands/auth/testdata/token_journey.h"
#include "framework/plugins/store/store.h"
#include "test_support.h"

// The process's environment as a null-terminated array of NAME=value strings; POSIX leaves its
// declaration to the program.
extern char** environ;

namespace vq::app::commands::auth {
namespace {

using nlohmann::json;
using vq::platform::CredentialEntry;
using vq::platform::CredentialError;
using Kind = vq::platform::CredentialError::Kind;
using vq::testing::TempDir;
using namespace std::string_literals;

const std::string kAuth = test_journey::kJourneyAuthToken;
const std::string kRefresh = test_journey::kJourneyRefreshToken;

// Keeps whatever it holds: deleting and writing fail, reading works.
class StubbornKeyring : public vq::platform::CredentialStore {
  public:
    // The kind system_error stands for a keyring that answers but refuses. The commands therefore
    // go on to the overwrite and the read-back instead of treating the store as unreachable.
    std::expected<void, CredentialError> write_secret(const CredentialEntry&, const std::string&) override {
        return std::unexpected(CredentialError{Kind::system_error, "write refused"});
    }
    std::expected<std::string, CredentialError> read_secret(const CredentialEntry& entry) override {
        // Looked up by user name alone; the service in the entry is ignored.
        auto it = secrets.find(entry.user);
        if (it == secrets.end()) return std::unexpected(CredentialError{Kind::not_found, "none"});
        return it->second;
    }
    std::expected<void, CredentialError> delete_secret(const CredentialEntry&) override {
        return std::unexpected(CredentialError{Kind::system_error, "delete refused"});
    }
    // The keys are the user names that auth_token_entry and refresh_token_entry put into their
    // entries, so both commands find an older token here.
    std::map<std::string, std::string> secrets{{"auth-token", "stale-auth"},
                                               {"refresh-token", "stale-refresh"}};
};

// What one journey step must give: the error text (empty for success), the
// answer of a read and the store file's contents (null: no file).
struct Expected {
    std::string error;
    json answer;
    json file;
};

// Every step succeeds and the file alone carries the state. Step 3 adds the refresh token beside
// the auth token, step 5 removes only the auth token, and step 7 leaves an empty object rather
// than no file.
std::vector<Expected> journey_through_the_file() {
    const json both{{"auth_token", kAuth}, {"refresh_token", kRefresh}};
    return {{"", nullptr, {{"auth_token", kAuth}}},
            {"", kAuth, {{"auth_token", kAuth}}},
            {"", nullptr, both},
            {"", kRefresh, both},
            {"", nullptr, {{"refresh_token", kRefresh}}},
            {"", nullptr, {{"refresh_token", kRefresh}}},
            {"", nullptr, json::object()},
            {"", nullptr, json::object()}};
}

// The saves and reads of steps 1 to 4 create no file, because a save that reached the keyring
// writes the file only to drop an older copy. Clearing in step 5 saves the file in any case, so
// from there on it exists as an empty object.
std::vector<Expected> journey_through_the_keyring() {
    return {{"", nullptr, nullptr},        {"", kAuth, nullptr},          {"", nullptr, nullptr},
            {"", kRefresh, nullptr},       {"", nullptr, json::object()}, {"", nullptr, json::object()},
            {"", nullptr, json::object()}, {"", nullptr, json::object()}};
}

// A save reports failure although the file already holds the new token, because the keyring still
// answers the stale one, as steps 2 and 4 show. Clearing empties the file but fails too; its text
// ends in "write refused", the error of the overwrite tried after the refused delete.
std::vector<Expected> journey_past_a_stubborn_keyring() {
    const std::string shadowed = "Failed to remove older token from keyring: delete refused";
    const json both{{"auth_token", kAuth}, {"refresh_token", kRefresh}};
    return {
        {shadowed, nullptr, {{"auth_token", kAuth}}},
        {"", "stale-auth", {{"auth_token", kAuth}}},
        {shadowed, nullptr, both},
        {"", "stale-refresh", both},
        {"Failed to remove auth token from keyring: write refused", nullptr, {{"refresh_token", kRefresh}}},
        {"", "stale-auth", {{"refresh_token", kRefresh}}},
        {"Failed to remove refresh token from keyring: write refused", nullptr, json::object()},
        {"", "stale-refresh", json::object()}};
}

void expect_journey(const json& steps, const std::vector<Expected>& expected, const std::string& store) {
    // A probe that could not run answers an object instead of an array, and its dump then explains
    // the failure.
    ASSERT_TRUE(steps.is_array()) << store << ": " << steps.dump();
    // Must hold before the loop, which indexes steps by the length of the expected list.
    ASSERT_EQ(steps.size(), expected.size()) << store;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& step = steps[i];
        const auto where =
            store + ", step " + std::to_string(i + 1) + " (" + step["command"].get<std::string>() + ")";
        EXPECT_EQ(step["ok"], expected[i].error.empty()) << where;
        EXPECT_EQ(step["error"], expected[i].error) << where;
        EXPECT_EQ(step["answer"], expected[i].answer) << where;
        EXPECT_EQ(step["file"], expected[i].file) << where;
        // Without a file there is no mode to compare; an existing one must be readable and
        // writable by its owner alone.
        if (!expected[i].file.is_null()) {
            EXPECT_EQ(step["mode"], 0600) << where;
        }
    }
}

std::vector<std::string> environment_with(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text(*entry);
        // A name that is to be changed is left out here and added once below, so the child does
        // not see two values for it.
        if (!changes.contains(text.substr(0, text.find('=')))) env.push_back(text);
    }
    for (const auto& [name, value] : changes) env.push_back(name + "=" + value);
    return env;
}

// Runs the probe through `launcher` (a command that ends by running its
// arguments) and answers the journey it printed.
json probe_journey(std::vector<std::string> launcher, const std::filesystem::path& store_folder,
                   const std::map<std::string, std::string>& env_changes) {
    // The probe and its single argument go last, where the launcher expects the command it has to
    // run.
    launcher.push_back(VQ_TOKEN_PROBE);
    launcher.push_back(store_folder.string());
    std::vector<char*> argv;
    // argv points into the strings of launcher, so launcher must not change from here until the
    // spawn returns.
    for (auto& arg : launcher) argv.push_back(arg.data());
    argv.push_back(nullptr);
    auto env = environment_with(env_changes);
    std::vector<char*> envp;
    // These pointers refer to env, which is kept in a named variable so that the strings outlive
    // the spawn.
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    GError* error = nullptr;
    // Waits for the child to end and collects both of its streams; the launcher's name is looked
    // up in the PATH.
    if (!g_spawn_sync(nullptr, argv.data(), envp.data(), G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err,
                      &status, &error)) {
        std::string message = error->message;
        g_error_free(error);
        return {{"spawn failed", message}};
    }
    std::string output = out != nullptr ? out : "";
    std::string diagnostics = err != nullptr ? err : "";
    g_free(out);
    g_free(err);
    // Only the last line is the journey. The search starts before the final newline: for
    // "x\n[1]\n", 6 bytes long, it starts at 4, finds the newline at 1 and cuts from 2. With a
    // single line rfind gives npos, and npos + 1 is 0, so the whole output is taken.
    auto last_line = output.substr(output.rfind('\n', output.size() - 2) + 1);
    auto parsed = json::parse(last_line, nullptr, false);
    // An object, not an array, so expect_journey stops and prints the child's output, its errors
    // and its exit status.
    if (parsed.is_discarded()) return {{"output", output}, {"errors", diagnostics}, {"status", status}};
    return parsed;
}

// Writes the configuration of a private session bus. With an empty service_dir no servicedir
// element is written, so the bus knows no service it could start on demand.
std::string write_bus_config(const std::filesystem::path& folder, const std::string& service_dir) {
    auto config = folder / "session-bus.conf";
    vq::testing::write_text_file(
        config,
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>\n"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n" +
            (service_dir.empty() ? ""s : "<servicedir>" + service_dir + "</servicedir>\n") +
            "</busconfig>\n");
    return config.string();
}

class TokenStores : public ::testing::Test {
  protected:
    TempDir temp;
    std::filesystem::path store_folder = temp.path() / "store";
    // With either switch set in the surrounding environment, the matching entry would be refused
    // and the journeys would change, in this process and in the probe, which gets a copy of the
    // environment.
    vq::testing::ScopedEnv no_auth_switch{"TARNWELL_PDF_TEST_FORCE_AUTH_KEYRING_FAIL", std::nullopt};
    vq::testing::ScopedEnv no_refresh_switch{"TARNWELL_PDF_TEST_FORCE_REFRESH_KEYRING_FAIL", std::nullopt};
};

// Runs the probe against a real keyring daemon on a bus of its own, and is skipped where that
// daemon is not installed.
TEST_F(TokenStores, AKeyringThatCanBeReachedKeepsTheTokens) {
    gchar* daemon = g_find_program_in_path("gnome-keyring-daemon");
    if (daemon == nullptr) GTEST_SKIP() << "gnome-keyring is not installed";
    g_free(daemon);
    auto runtime = temp.path() / "runtime";
    std::filesystem::create_directories(runtime);
    // The XDG rules want the runtime directory to be accessible to its owner only, hence mode
    // 0700.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    auto steps = probe_journey({"dbus-run-session", "--", VQ_KEYRING_SESSION_SCRIPT}, store_folder,
                               {{"XDG_RUNTIME_DIR", runtime.string()}});
    expect_journey(steps, journey_through_the_keyring(), "a reachable keyring");
}

TEST_F(TokenStores, AKeyringThatCannotBeReachedHoldsNoToken) {
    auto refusing = temp.path() / "refusing-services";
    // The bus finds this service and tries to start it, but /bin/false exits at once with a
    // failure, so the name is never owned.
    vq::testing::write_text_file(refusing / "org.freedesktop.secrets.service",
                                 "[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/false\n");
    auto refusing_folder = temp.path() / "refusing";
    auto bare_folder = temp.path() / "bare";
    std::filesystem::create_directories(refusing_folder);
    std::filesystem::create_directories(bare_folder);
    // Three ways of having no keyring that must look the same to the user: each row is held
    // against the same file journey.
    const struct {
        std::string store;
        std::vector<std::string> launcher;
        std::map<std::string, std::string> env;
    } rows[] = {
        {"no Secret Service on the bus",
         {"dbus-run-session", "--config-file=" + write_bus_config(bare_folder, ""), "--"},
         {}},
        {"a Secret Service that refuses to start",
         {"dbus-run-session", "--config-file=" + write_bus_config(refusing_folder, refusing.string()), "--"},
         {}},
        {"no session bus",
         {"env"},
         {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (temp.path() / "no-bus").string()}}},
    };
    for (const auto& row : rows) {
        // Each row starts without a store file, so its first save has to create one.
        std::filesystem::remove_all(store_folder);
        expect_journey(probe_journey(row.launcher, store_folder, row.env), journey_through_the_file(),
                       row.store);
    }
}

// Needs no bus or child process: the fake keyring is handed to the commands directly in this
// process.
TEST_F(TokenStores, AKeyringThatKeepsATokenItWasToldToDropIsReported) {
    vq::fw::StoreRegistry stores(store_folder, {}, std::chrono::hours(1));
    StubbornKeyring keyring;
    expect_journey(test_journey::run_token_journey({stores, keyring}, store_folder),
                   journey_past_a_stubborn_keyring(), "a keyring that keeps its tokens");
}

}  // namespace
}  // namespace vq::app::commands::auth
