/*
 * Checks the sign-in commands from JSON argument to JSON answer. The first test feeds faulty
 * arguments and compares the whole error text, which ends the command before a sign-in starts. The
 * second signs in against a fake server and compares the answer as dumped text. The third makes
 * the browser step fail, so that the threaded OAuth command ends at once and its callback can
 * report which thread it ran on.
 */
#include "app/commands/auth/sign_in_commands.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "fake_account_service.h"
#include "fake_self_hosted_server.h"

namespace vq::app::commands::auth {
namespace {

using nlohmann::json;

// Each row changes one complete argument object, so the expected fault comes from that change
// alone.
TEST(SignInCommands, TakeArgumentsInOrderAndStopAtTheFirstFault) {
    struct Case {
        json args;
        std::string error;
    };
    const json full = {{"serverUrl", "http://s"}, {"username", "u"},    {"password", "p"},
                       {"mfaCode", nullptr},      {"supabaseKey", "k"}, {"saasServerUrl", "http://h"}};
    // Works on a copy of full, so the rows do not affect one another.
    auto without = [&](std::initializer_list<const char*> keys) {
        json args = full;
        for (const char* key : keys) args.erase(key);
        return args;
    };
    auto with = [&](const char* key, json value) {
        json args = full;
        args[key] = std::move(value);
        return args;
    };
    // The first row lacks two keys; serverUrl is read before password, so only serverUrl may be
    // named.
    for (const Case& c : std::vector<Case>{
             {without({"serverUrl", "password"}),
              "invalid args `serverUrl` for command `login`: command login missing required key serverUrl"},
             {with("mfaCode", 5),
              "invalid args `mfaCode` for command `login`: invalid type: integer `5`, expected a string"},
             {without({"supabaseKey"}),
              "invalid args `supabaseKey` for command `login`: command login missing required key "
              "supabaseKey"},
             {without({"saasServerUrl"}),
              "invalid args `saasServerUrl` for command `login`: command login missing required key "
              "saasServerUrl"},
             {with("username", nullptr),
              "invalid args `username` for command `login`: invalid type: null, expected a string"},
             {with("password", json::array()),
              "invalid args `password` for command `login`: invalid type: sequence, expected a string"},
             {[&] {
                  // Keys match by exact case: "ServerUrl" is skipped as unknown and serverUrl
                  // still counts as missing.
                  json args = without({"serverUrl"});
                  args["ServerUrl"] = "http://s";
                  return args;
              }(),
              "invalid args `serverUrl` for command `login`: command login missing required key serverUrl"},
         }) {
        auto answer = login_command(c.args);
        ASSERT_FALSE(answer.has_value()) << c.args.dump();
        EXPECT_EQ(answer.error(), c.error);
    }

    // For the optional code, null means none was given, while a text of two spaces is kept as a
    // code: the parser does not trim.
    for (const json& mfa : {json(nullptr), json("  ")}) {
        auto args = login_args_from_json(with("mfaCode", mfa));
        ASSERT_TRUE(args.has_value());
        EXPECT_EQ(args->mfa_code.has_value(), mfa.is_string());
    }
    EXPECT_FALSE(login_args_from_json(without({"mfaCode"}))->mfa_code.has_value());

    // An empty successHtml passes, since the key is present and holds a string; the fault is the
    // absent errorHtml, which is read last.
    json oauth = {
        {"provider", "google"}, {"authServerUrl", "http://a"}, {"supabaseKey", "k"}, {"successHtml", ""}};
    auto missing_error_page = start_oauth_login_command(oauth);
    ASSERT_FALSE(missing_error_page.has_value());
    EXPECT_EQ(missing_error_page.error(),
              "invalid args `errorHtml` for command `start_oauth_login`: command start_oauth_login missing "
              "required key "
              "errorHtml");
}

TEST(SignInCommands, AnswerTheRecordOrTheBodysTextUnchanged) {
    testing::fakes::FakeSelfHostedServer server;
    server.set_login_reply({200, R"({"session":{"access_token":"t"},"user":{"username":""}})"});
    json args = {{"serverUrl", server.url()},
                 {"username", ""},
                 {"password", ""},
                 {"supabaseKey", "k"},
                 {"saasServerUrl", "http://h"}};
    auto answer = login_command(args);
    ASSERT_TRUE(answer.has_value()) << answer.error();
    // The answer is an ordered_json, so this text also fixes the order of the keys. Email and
    // refresh token, absent from the reply, must appear as null rather than be left out.
    EXPECT_EQ(answer->dump(), R"({"token":"t","username":"","email":null,"refresh_token":null})");

    // With an empty body the refusal must still carry a readable sentence.
    server.set_login_reply({401, ""});
    auto refused = login_command(args);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "Invalid username or password");
}

TEST(SignInCommands, OAuthCanRunOnAThreadOfItsOwn) {
    std::promise<std::pair<CommandAnswer, std::thread::id>> answered;
    OAuthOptions options;
    // Refusing to open the browser ends the sign-in early, so the test waits for no callback from
    // a provider.
    options.open_url = [](const std::string&) -> std::expected<void, std::string> {
        return std::unexpected(std::string("no browser"));
    };
    json args = {{"provider", "google"},
                 {"authServerUrl", "https://auth.invalid"},
                 {"supabaseKey", "k"},
                 {"successHtml", "ok"},
                 {"errorHtml", "{error}"}};
    start_oauth_login_on_own_thread(
        args,
        [&](CommandAnswer answer) {
            answered.set_value({std::move(answer), std::this_thread::get_id()});
        },
        options);
    // Blocks until the callback has set the answer, which keeps the promise, captured by
    // reference, in scope until then.
    auto [answer, thread] = answered.get_future().get();
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error(), "Failed to open browser: no browser");
    EXPECT_NE(thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace vq::app::commands::auth
