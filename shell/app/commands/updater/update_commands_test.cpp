/*
 * Runs the check and install commands against a local update site and a temporary install folder.
 * Each case prepares the site or the configuration, calls the command, then compares the answer or
 * error with the events sent, the lines logged and the version on disk. Log checks look at what
 * follows a marker, which is either a line written by the test or one the command itself logs. The
 * JSON test needs none of this and calls to_json directly.
 */
#include "app/commands/updater/update_commands.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "app/commands/backend/backend_commands.h"
#include "app/commands/backend/backend_state.h"
#include "app/commands/backend/backend_test_helpers.h"
#include "app/commands/updater/update_test_fixture.h"
#include "app/state/connection_store_test_support.h"
#include "app/utils/logging.h"
#include "install_standin.h"

namespace vq::app::commands::updater {
namespace {

using backend::test::eventually;
using backend::test::log_messages_after;
using json = nlohmann::ordered_json;  // payloads are compared member order included
using test::UpdateFixture;

using CheckForUpdate = UpdateFixture;

// Version 3.3.0 is the running one, so 3.4.0 is offered while 3.3.0 and 3.2.9 both give null and
// the up-to-date line. Failures give null as well, which leaves the log line as the only way to
// tell them apart.
TEST_F(CheckForUpdate, AnswersTheOfferOrNullWithOneLogLine) {
    using Arrange = std::function<void(fw::testing::LocalUpdateSite&, fw::UpdaterConfig&)>;
    struct Case {
        std::string name;
        std::string stored_settings;
        Arrange arrange;
        json answer;
        std::vector<std::string> lines;  // each the start of a logged line
        // False where no request may reach this site: the mode is disabled, the key is rejected
        // before the check starts, or the endpoint names another port.
        bool asks_the_site = true;
    };
    // The parameters are captured by value because the returned function is called later, from the
    // loop over the cases.
    auto offer = [](std::string version, std::optional<std::string> notes = std::nullopt) -> Arrange {
        return [version, notes](auto& served, auto&) { served.offer(version, notes); };
    };
    const std::string checking = "🔍 Checking for updates...";
    const std::vector<Case> cases{
        {"disabled",
         R"({"update_mode": "disabled"})",
         offer("3.4.0"),
         nullptr,
         {"🔕 Update check skipped — update mode is disabled"},
         false},
        {"disabled and locked",
         R"({"update_mode": "disabled", "update_mode_locked": true})",
         offer("3.4.0"),
         nullptr,
         {"🔕 Update check skipped — update mode is disabled"},
         false},
        {"newer",
         "",
         offer("3.4.0", "Faster merging"),
         json::parse(R"({"version":"3.4.0","currentVersion":"3.3.0","releaseNotes":"Faster merging"})"),
         {checking, "✅ Update available: 3.3.0 → 3.4.0"}},
        {"newer in auto mode without notes",
         R"({"update_mode": "auto"})",
         offer("3.4.0"),
         json::parse(R"({"version":"3.4.0","currentVersion":"3.3.0","releaseNotes":null})"),
         {checking, "✅ Update available: 3.3.0 → 3.4.0"}},
        {"same", "", offer("3.3.0"), nullptr, {checking, "✅ App is up to date"}},
        {"older", "", offer("3.2.9"), nullptr, {checking, "✅ App is up to date"}},
        {"broken manifest",
         "",
         [](auto& served, auto&) { served.set_manifest_text("{broken"); },
         nullptr,
         {checking, "⚠️ Update check failed: the update manifest is not a JSON object"}},
        {"unreachable",
         "",
         [](auto&, auto& config) { config.endpoint = "http://127.0.0.1:1/latest.json"; },
         nullptr,
         {checking,
          "⚠️ Update check failed: error sending request for url (http://127.0.0.1:1/latest.json): "},
         false},
        {"no usable key",
         "",
         [](auto&, auto& config) { config.public_key = "not a key"; },
         nullptr,
         {checking, "⚠️ Updater not available (plugin not configured?): invalid updater public key: "},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app::testing::SettingsStoreFixture settings(c.stored_settings);
        auto config = this->config();
        c.arrange(site, config);
        // Counted after arranging, so that only requests made by the check itself can raise the
        // number.
        int requests_before = site.requests();
        // The case name makes the marker differ from case to case, which keeps the lines of
        // earlier cases out of the comparison.
        const std::string marker = "test case: " + c.name;
        append_log(marker);

        auto answer = check_for_update(settings.registry(), config);

        EXPECT_EQ(answer ? json(to_json(*answer)) : json(nullptr), c.answer);
        auto lines = log_messages_after(marker);
        // A fatal check, because the loop below uses one index for both lists and would run past
        // the end of the shorter one.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].starts_with(c.lines[i])) << lines[i];
        EXPECT_EQ(site.requests() > requests_before, c.asks_the_site);
    }
}

// Comparing the dumped text pins the number format along with the order: percent is a double and
// prints as 25.0, while the counts are integers and print without a fraction.
TEST(UpdateJson, KeepsTheKeyOrderOfThePage) {
    EXPECT_EQ(to_json(UpdateInfo{"3.4.0", "3.3.0", std::nullopt}).dump(),
              R"({"version":"3.4.0","currentVersion":"3.3.0","releaseNotes":null})");
    EXPECT_EQ(to_json(UpdateDownloadProgress{250, 1000, 25.0}).dump(),
              R"({"downloaded":250,"total":1000,"percent":25.0})");
    EXPECT_EQ(to_json(UpdateDownloadProgress{300, std::nullopt, 0.0}).dump(),
              R"({"downloaded":300,"total":null,"percent":0.0})");
}

using DownloadAndInstall = UpdateFixture;

// The body served here is no validly signed archive, so the command has to fail. That makes the
// order visible: the progress events come first, then the finished event, and the signature error
// last.
TEST_F(DownloadAndInstall, ReportsProgressPerChunkThenFinishedBeforeTheSignatureCheck) {
    struct Case {
        bool with_length;
        std::vector<std::size_t> chunks;
        std::vector<json> progress;
    };
    const std::vector<Case> cases{
        {true,
         {250, 250, 500},
         {json::parse(R"({"downloaded":250,"total":1000,"percent":25.0})"),
          json::parse(R"({"downloaded":500,"total":1000,"percent":50.0})"),
          json::parse(R"({"downloaded":1000,"total":1000,"percent":100.0})")}},
        {false,
         {100, 200},
         {json::parse(R"({"downloaded":100,"total":null,"percent":0.0})"),
          json::parse(R"({"downloaded":300,"total":null,"percent":0.0})")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.with_length ? "with a content length" : "without a content length");
        // The body callback compares the chunk index with the size of this log: chunk 0 leaves at
        // once, chunk 2 after two progress events.
        test::EventLog log;
        // Each chunk leaves only once the previous one was reported, so every chunk arrives on its own.
        site.set_body({c.chunks, c.with_length,
                       [&log](std::size_t index) { eventually([&] { return log.size() >= index; }); }});
        // The explicit URL sends the download to the paced body in place of the published archive.
        site.offer("3.4.0", std::nullopt, site.url("/body"));
        UpdateInstallSlot slot;

        auto result = download_and_install_update(config(), log.emitter(), slot);

        ASSERT_FALSE(result.has_value());
        EXPECT_TRUE(
            result.error().starts_with("Update installation failed: the update's signature is not valid"))
            << result.error();
        auto sent = log.events();
        // One event per chunk plus the finished event, so three chunks make four. The exact count
        // also shows that no restart was asked for.
        ASSERT_EQ(sent.size(), c.progress.size() + 1);
        for (std::size_t i = 0; i < c.progress.size(); ++i) {
            EXPECT_EQ(sent[i].first, kProgressEvent);
            EXPECT_EQ(sent[i].second, c.progress[i]);
        }
        EXPECT_EQ(sent.back(), std::make_pair(std::string(kDownloadFinishedEvent), json(nullptr)));
        EXPECT_EQ(
            log_messages_after("📥 Downloading version 3.4.0..."),
            (std::vector<std::string>{"✅ Download finished, applying update...", "❌ " + result.error()}));
    }
}

// The number of chunks is not fixed for a real archive, so the events are checked from the back:
// restart request, finished, then the last progress event, whose count must equal the archive
// size.
TEST_F(DownloadAndInstall, InstallsASignedUpdateAndAsksForARestart) {
    site.offer("3.4.0", "Faster merging");
    UpdateInstallSlot slot;

    auto result = download_and_install_update(config(), events.emitter(), slot);

    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(installed_version(), "3.4.0");
    auto sent = events.events();
    // The indexes below reach three places back from the end, so fewer events must stop the test
    // here.
    ASSERT_GE(sent.size(), 3U);
    EXPECT_EQ(sent[sent.size() - 2].first, kDownloadFinishedEvent);
    EXPECT_EQ(sent.back(), std::make_pair(std::string(kReadyToRestartEvent), json(nullptr)));
    EXPECT_EQ(sent[sent.size() - 3].second["downloaded"], site.archive_bytes().size());
    EXPECT_EQ(log_messages_after("✅ Download finished, applying update..."),
              std::vector<std::string>{"✅ Update installed — waiting for restart"});
}

TEST_F(DownloadAndInstall, RefusesTamperedUpdatesAndLeavesFolderAndServerAlone) {
    vq::testing::TempDir resources;
    vq::testing::install_standin_server(resources.path());
    app::testing::SettingsStoreFixture settings;  // product folders for the server
    ASSERT_TRUE(backend::start_backend({std::string("local"), false, resources.path()}).has_value());
    ASSERT_TRUE(eventually([] { return backend::get_backend_port().has_value(); }));

    std::string tampered_signature = signature;
    // The inner find gives the first line break and the outer one goes on just after it, so this
    // is the end of the second line, where a minisign file keeps the signature.
    auto line_end = tampered_signature.find('\n', tampered_signature.find('\n') + 1);
    // Choosing between A and B changes the character whatever it was, and keeps the length and the
    // line breaks as they were.
    tampered_signature[line_end - 3] = tampered_signature[line_end - 3] == 'A' ? 'B' : 'A';
    const std::string original_archive = site.archive_bytes();
    std::string tampered_archive = original_archive;
    // Flipping one bit changes the middle byte whatever its value, while the archive keeps its
    // size.
    tampered_archive[tampered_archive.size() / 2] ^= 0x40;

    for (bool archive_tampered : {true, false}) {
        SCOPED_TRACE(archive_tampered ? "archive" : "signature");
        test::EventLog log;
        site.offer("3.4.0", std::nullopt, std::nullopt, archive_tampered ? signature : tampered_signature);
        // Both rounds set the bytes, since the second must undo what the first changed.
        site.replace_archive_bytes(archive_tampered ? tampered_archive : original_archive);
        UpdateInstallSlot slot;

        auto result = download_and_install_update(config(), log.emitter(), slot);

        ASSERT_FALSE(result.has_value());
        EXPECT_TRUE(result.error().starts_with("Update installation failed: ")) << result.error();
        // With the finished event as the last one, no restart was asked for.
        EXPECT_EQ(log.events().back().first, kDownloadFinishedEvent);
        EXPECT_EQ(log_messages_after("✅ Download finished, applying update..."),
                  std::vector<std::string>{"❌ " + result.error()});
        EXPECT_EQ(installed_version(), "3.3.0");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(install_dir().parent_path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "no staging folder is left";
    }
    {
        // The lock ends with this block and is no longer held when stop_backend_on_exit is called.
        std::lock_guard lock(backend::BACKEND_PROCESS().mutex);
        ASSERT_TRUE(backend::BACKEND_PROCESS().child.has_value());
        // Signal 0 delivers nothing; kill only reports whether the process exists.
        EXPECT_EQ(::kill(backend::BACKEND_PROCESS().child->pid(), 0), 0) << "the server still runs";
    }
    backend::stop_backend_on_exit();
}

// A failed check or a missing offer goes back to the caller without a log line of its own, so
// those cases expect none. Only the updater that could not be created is logged as well as
// returned.
TEST_F(DownloadAndInstall, FailsBeforeDownloadingWithoutSendingEvents) {
    struct Case {
        std::string name;
        std::function<void(fw::testing::LocalUpdateSite&, fw::UpdaterConfig&)> arrange;
        std::string error;
        std::vector<std::string> lines;  // after "📥 Starting update download and install..."
    };
    const std::vector<Case> cases{
        {"nothing newer",
         [](auto& served, auto&) { served.offer("3.3.0"); },
         "No update is currently available",
         {}},
        {"broken manifest",
         [](auto& served, auto&) { served.set_manifest_text("[]"); },
         "the update manifest is not a JSON object",
         {}},
        {"no usable key",
         [](auto&, auto& config) { config.public_key = ""; },
         "Updater plugin unavailable: invalid updater public key: ",
         {"⚠️ Updater plugin unavailable: invalid updater public key: "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = this->config();
        c.arrange(site, config);
        test::EventLog log;
        UpdateInstallSlot slot;

        auto result = download_and_install_update(config, log.emitter(), slot);

        ASSERT_FALSE(result.has_value());
        EXPECT_TRUE(result.error().starts_with(c.error)) << result.error();
        EXPECT_EQ(log.size(), 0U);
        auto lines = log_messages_after("📥 Starting update download and install...");
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].starts_with(c.lines[i])) << lines[i];
        EXPECT_EQ(installed_version(), "3.3.0");
    }
}

// The first download is stopped in the middle by the site, which makes the overlap certain and not
// a matter of timing.
TEST_F(DownloadAndInstall, RefusesASecondDownloadWhileOneRuns) {
    std::promise<void> first_is_downloading;
    std::promise<void> let_it_go;
    auto released = let_it_go.get_future().share();
    // There is a single chunk of 400 bytes, so this callback sets the promise once; setting it
    // again would throw.
    site.set_body({{400}, true, [&](std::size_t) {
                       first_is_downloading.set_value();
                       released.wait();
                   }});
    site.offer("3.4.0", std::nullopt, site.url("/body"));
    UpdateInstallSlot slot;
    auto first = std::async(std::launch::async,
                            [&] { return download_and_install_update(config(), events.emitter(), slot); });
    // The body is requested only after the slot was taken, so from here on the second call must
    // find it busy.
    first_is_downloading.get_future().wait();

    test::EventLog second_events;
    auto second = download_and_install_update(config(), second_events.emitter(), slot);
    // Let go before the assertions: if one of them left the test early, the future from std::async
    // would wait in its destructor for a download that never ends.
    let_it_go.set_value();

    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error(), kUpdateAlreadyRunning);
    EXPECT_EQ(second_events.size(), 0U);
    // get() waits until the first call has returned and so given the slot back, which the last
    // step needs. That call fails because its body is not a signed update.
    EXPECT_TRUE(first.get().error().starts_with("Update installation failed: ")) << "the first one went on";

    // Without a URL the offer no longer points at the paced body, so this install can succeed.
    site.offer("3.4.0");
    EXPECT_TRUE(download_and_install_update(config(), events.emitter(), slot).has_value())
        << "the slot is free again";
}

}  // namespace
}  // namespace vq::app::commands::updater
