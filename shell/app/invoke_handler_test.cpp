/*
 * Drives the command dispatcher through DispatchHarness and compares each answer with literal
 * text, so wording, member names and their order are all pinned. The fixture gives the tests a
 * temporary APPDATA directory and one harness, and cases within a test run in order against the
 * same stores. The concurrency tests use send(), which hands back a future, and one of them swaps
 * in a table of bodies whose update check blocks until told to go on.
 */
#include "app/invoke_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <set>
#include <vector>

#include "app/command_table.h"
#include "app/dispatch/dispatch_test_harness.h"
#include "app/state/connection_store.h"

namespace vq::app {
namespace {

using dispatch::testing::DispatchHarness;
using nlohmann::json;

// Members are built in declaration order: the directory must exist before appdata_ reads its path,
// and the harness comes last so that it is built with APPDATA already pointing there. Destruction
// runs the other way, so the harness goes first.
class InvokeHandlerTest : public ::testing::Test {
  protected:
    vq::testing::TempDir appdata_dir_;
    vq::testing::ScopedEnv appdata_{"APPDATA", appdata_dir_.path().string()};
    DispatchHarness harness_;
};

TEST(CommandBodies, EveryCommandOfTheTableHasExactlyOneBody) {
    // A multiset keeps repeated names, so a command with two bodies gives a count of 2 below; a
    // plain set would hide the repeat.
    std::multiset<std::string_view> names;
    for (const auto& body : command_bodies()) names.insert(body.name);
    // Catches a body whose name is not in the table, which the loop over the table would never
    // look up.
    EXPECT_EQ(names.size(), kCommandTable.size());
    for (const auto& spec : kCommandTable) EXPECT_EQ(names.count(spec.name), 1u) << spec.name;
}

TEST_F(InvokeHandlerTest, RefusedCallsAnswerTheExactTexts) {
    struct Case {
        const char* command;
        json args;
        const char* answer;
    };
    // The first four names each miss a real command by a little (letter case, a trailing space, a
    // dropped letter, an added underscore), so names must match exactly. The others fail on a
    // missing key, a wrong type, an unknown variant or absent state, and the text names the
    // argument at fault.
    const Case cases[] = {
        {"Get_App_Version", json::object(), "error: Command Get_App_Version not found"},
        {"get_app_version ", json::object(), "error: Command get_app_version  not found"},
        {"get_app_versio", json::object(), "error: Command get_app_versio not found"},
        {"login_", json::object(), "error: Command login_ not found"},
        {"file_disk_state", json::object(),
         "error: invalid args `path` for command `file_disk_state`: command file_disk_state missing required "
         "key path"},
        {"file_disk_state", {{"path", 5}},
         "error: invalid args `path` for command `file_disk_state`: invalid type: integer `5`, expected a "
         "string"},
        {"publish_processing_file", {{"path", "/tmp/x.pdf"}},
         "error: invalid args `temporary` for command `publish_processing_file`: command "
         "publish_processing_file missing required key temporary"},
        {"set_update_mode", {{"mode", "weekly"}},
         "error: invalid args `mode` for command `set_update_mode`: unknown variant `weekly`, expected one of "
         "`prompt`, `auto`, `disabled`"},
        {"save_user_info", {{"email", "ann@example.org"}},
         "error: invalid args `username` for command `save_user_info`: command save_user_info missing "
         "required key username"},
        {"open_in_new_window", {{"paths", "/tmp/a.pdf"}},
         "error: invalid args `paths` for command `open_in_new_window`: invalid type: string \"/tmp/a.pdf\", "
         "expected a sequence"},
        {"resolve_dropped_file_paths", {{"files", {{{"size", 1}, {"name", "a.pdf"}}}}},
         "error: invalid args `files` for command `resolve_dropped_file_paths`: missing field `lastModified`"},
        {"resolve_dropped_file_paths", {{"files", {{{"size", -1}, {"name", "a.pdf"}, {"lastModified", 0}}}}},
         "error: invalid args `files` for command `resolve_dropped_file_paths`: invalid value: integer `-1`, "
         "expected u64"},
        {"print_pdf_file_native", {{"title", "t"}},
         "error: invalid args `filePath` for command `print_pdf_file_native`: command print_pdf_file_native "
         "missing required key filePath"},
        {"set_connection_mode", {{"mode", "local"}, {"lockConnectionMode", "yes"}},
         "error: invalid args `lockConnectionMode` for command `set_connection_mode`: invalid type: string "
         "\"yes\", expected a boolean"},
        {"get_auth_token", json::object(),
         "error: state not managed for field `appHandle` on command `get_auth_token`. You must call "
         "`.manage()` before using this command"},
    };
    for (const auto& c : cases) EXPECT_EQ(harness_.call(c.command, c.args), c.answer) << c.command;

    // The refused mode was not stored.
    auto store = harness_.stores().open(state::kConnectionStoreName);
    // Stops the test here if the store did not open, since the next line dereferences it.
    ASSERT_TRUE(store.has_value());
    EXPECT_FALSE((*store)->get(state::store_keys::kUpdateMode).has_value());
}

// The cases depend on their order: each get answers what the save or set before it stored. Saving
// only a username reads back with "email":null, and the second save replaces both members.
TEST_F(InvokeHandlerTest, AnswersKeepTheirRecordsMemberOrder) {
    struct Case {
        const char* command;
        json args;
        std::string answer;
    };
    // The mode is given here as {"disabled": null}, the object form of a unit variant, and reads
    // back as the plain text "disabled".
    const Case cases[] = {
        {"get_desktop_os", json::object(), R"("linux")"},
        {"get_app_version", json::object(), R"("3.3.0")"},
        {"install_drag_capture", json::object(), "null"},
        {"save_user_info", {{"username", "ann"}}, "null"},
        {"get_user_info", json::object(), R"({"username":"ann","email":null})"},
        {"save_user_info", {{"username", "bo"}, {"email", "bo@example.org"}}, "null"},
        {"get_user_info", json::object(), R"({"username":"bo","email":"bo@example.org"})"},
        {"set_update_mode", {{"mode", {{"disabled", nullptr}}}}, "null"},
        {"get_update_mode", json::object(), R"({"mode":"disabled","locked":false})"},
        {"file_disk_state", {{"path", (appdata_dir_.path() / "missing.pdf").string()}},
         R"({"availability":"gone"})"},
        {"get_backend_port", json::object(), "null"},
        {"pop_window_file_ids", json::object(), "[]"},
        {"clear_opened_files", json::object(), "null"},
        {"pop_opened_files", json::object(), "[]"},
        {"check_for_update", json::object(), "null"},  // the update mode above is "disabled"
    };
    for (const auto& c : cases) EXPECT_EQ(harness_.call(c.command, c.args), c.answer) << c.command;

    // The values are left open; only canInstall as the first member and the presence of the other
    // two after it are required.
    const std::string probe = harness_.call("can_install_updates");
    EXPECT_TRUE(probe.starts_with(R"({"canInstall":)") && probe.find(R"(,"reason":)") != std::string::npos &&
                probe.find(R"(,"installDir":)") != std::string::npos)
        << probe;
}

TEST_F(InvokeHandlerTest, RawBodiesGoToTheProxyAndJsonCallsAreRefused) {
    // Uses the same call() as the JSON commands, so the refusal comes back as ordinary error text.
    EXPECT_EQ(harness_.call("proxy_local_pdf_request"),
              "error: proxy_local_pdf_request: expected a raw body");
}

// A table of bodies where check_for_update waits until two of its calls run at once, and then until the
// test lets them go.
class BlockingUpdateCheck {
  public:
    BlockingUpdateCheck() {
        // Works on a copy of the table, so the other commands keep their real bodies and
        // command_bodies() itself stays unchanged.
        bodies_.assign(command_bodies().begin(), command_bodies().end());
        auto named = std::ranges::find(bodies_, std::string_view("check_for_update"), &dispatch::NamedBody::name);
        // The lambda captures this, so the object must outlive every call sent with its bodies.
        // The latch members make the class neither copyable nor movable, which keeps the pointer
        // valid.
        named->body = [this](dispatch::CommandCall& c) {
            // The first call lowers the count from 2 to 1 and blocks; the second brings it to 0
            // and both go on. If the dispatcher ran the calls one after the other, the first would
            // never get past this line. A latch cannot be reset, so one object serves exactly two
            // calls.
            both_running_.arrive_and_wait();
            release_.wait();
            c.responder.resolve(nullptr);
        };
    }
    // The span points into bodies_ and is valid only as long as this object.
    [[nodiscard]] std::span<const dispatch::NamedBody> bodies() const { return bodies_; }
    // To be called once: the count starts at 1 and must not go below zero.
    void release() { release_.count_down(); }

  private:
    std::vector<dispatch::NamedBody> bodies_;
    std::latch both_running_{2};
    std::latch release_{1};
};

TEST_F(InvokeHandlerTest, AsyncCallsOverlapAndNeverHoldUpSyncOnes) {
    // Has to live until both checks have answered, because their bodies wait on its latches.
    BlockingUpdateCheck update_check;
    auto first = harness_.send("check_for_update", json::object(), update_check.bodies());
    auto second = harness_.send("check_for_update", json::object(), update_check.bodies());

    // A sync command is answered before the dispatcher returns, while both checks still wait.
    auto os = harness_.send("get_desktop_os", json::object(), update_check.bodies());
    // A zero wait only polls, so the answer must already be there when send() returns.
    ASSERT_EQ(os.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(DispatchHarness::describe(os.get()), R"("linux")");
    // Shows that the sync answer did not come from the checks having finished first.
    EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    // Must come before the waits below, since neither check can answer until the latch opens.
    update_check.release();
    // The time limit turns a stuck call into a failed assertion; get() alone would block without
    // end.
    ASSERT_EQ(first.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    ASSERT_EQ(second.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(DispatchHarness::describe(first.get()), "null");
    EXPECT_EQ(DispatchHarness::describe(second.get()), "null");
}

// Runs the real body twice at once. What it answers is left open; each call just has to give some
// text within the limit.
TEST_F(InvokeHandlerTest, TwoUpdateChecksAtOnceAreBothAnswered) {
    auto first = harness_.send("check_for_update", json::object());
    auto second = harness_.send("check_for_update", json::object());
    // Goes through pointers so that the two futures themselves are waited on and read.
    for (auto* reply : {&first, &second}) {
        ASSERT_EQ(reply->wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_FALSE(DispatchHarness::describe(reply->get()).empty());
    }
}

}  // namespace
}  // namespace vq::app
