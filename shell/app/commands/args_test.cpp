/*
 * Checks the exact lookup of command names and the way CommandArgs turns the JSON of a call into
 * values or refusals. Where the wording matters, the complete error text is compared, because the
 * reader delivers the finished answer; the other refusals are checked only for failing. The JSON
 * is held in a named variable before a reader is built on it, since CommandArgs keeps a reference
 * to it and not a copy.
 */
#include "app/commands/args.h"

#include <gtest/gtest.h>

#include "app/command_table.h"

namespace vq::app::commands {
namespace {

using nlohmann::json;

TEST(CommandTable, MatchesNamesExactly) {
    EXPECT_NE(find_command("login"), nullptr);
    EXPECT_NE(find_command("download_and_install_update"), nullptr);
    // Near misses: changed case, a trailing space, cut-off names, the empty string and a
    // plugin-style name. A lookup that trimmed, folded case or matched prefixes would fail here.
    for (const char* name : {"Login", "login ", "logi", "get_desktop_OS", "file_disk", "", "plugin:fs|read_file"}) {
        EXPECT_EQ(find_command(name), nullptr) << name;
    }
    // The total has to be changed together with the table whenever a command becomes sync or stops
    // being so.
    int sync = 0;
    for (const auto& spec : kCommandTable) sync += spec.runs == Runs::sync ? 1 : 0;
    EXPECT_EQ(sync, 14);
}

TEST(CommandArgs, AnswersTheInvalidArgsTexts) {
    struct Case {
        const char* command;
        const char* args;
        const char* name;
        std::string expected_error;
    };
    // A missing key gets a reason that repeats command and key, while a present value of the wrong
    // type gets its JSON type. The integer is quoted with its value, the sequence is not.
    const Case cases[] = {
        {"file_disk_state", "{}", "path",
         "invalid args `path` for command `file_disk_state`: command file_disk_state missing required key path"},
        {"file_disk_state", R"({"path": 5})", "path",
         "invalid args `path` for command `file_disk_state`: invalid type: integer `5`, expected a string"},
        {"save_user_info", R"({"username": null})", "username",
         "invalid args `username` for command `save_user_info`: invalid type: null, expected a string"},
        {"login", R"({"serverUrl": ["x"]})", "serverUrl",
         "invalid args `serverUrl` for command `login`: invalid type: sequence, expected a string"},
    };
    for (const auto& c : cases) {
        json args = json::parse(c.args);
        auto result = CommandArgs(c.command, args).string(c.name);
        // Must stop the test here, because error() may not be called on a result that holds a
        // value.
        ASSERT_FALSE(result.has_value()) << c.args;
        EXPECT_EQ(result.error(), c.expected_error);
    }
}

TEST(CommandArgs, OptionalArgumentsTakeNoneWhenMissingOrNull) {
    json args = json::parse(R"({"email": null, "flag": true, "bad": 1})");
    CommandArgs reader("save_user_info", args);
    // value() unwraps the outer result, so a null that was refused would throw here instead of
    // comparing equal to nullopt.
    EXPECT_EQ(reader.optional_string("email").value(), std::nullopt);
    EXPECT_EQ(reader.optional_string("missing").value(), std::nullopt);
    EXPECT_EQ(reader.optional_bool("flag").value(), true);
    EXPECT_FALSE(reader.optional_string("bad").has_value());
}

TEST(CommandArgs, EnumerationsAcceptTheTextAndTheObjectForm) {
    constexpr std::string_view kModes[] = {"prompt", "auto", "disabled"};
    struct Case {
        const char* args;
        std::optional<std::string> expected;
    };
    // An expected nullopt stands for a refusal. The object form passes with exactly one key whose
    // value is null, so {"auto": 1} and the two-key object both fail.
    const Case cases[] = {
        {R"({"mode": "auto"})", "auto"},
        {R"({"mode": {"disabled": null}})", "disabled"},
        {R"({"mode": "weekly"})", std::nullopt},
        {R"({"mode": "Auto"})", std::nullopt},
        {R"({"mode": {"auto": 1}})", std::nullopt},
        {R"({"mode": {"auto": null, "prompt": null}})", std::nullopt},
        {R"({"mode": 3})", std::nullopt},
    };
    for (const auto& c : cases) {
        json args = json::parse(c.args);
        auto result = CommandArgs("set_update_mode", args).enumeration("mode", kModes);
        if (c.expected) {
            EXPECT_EQ(result.value(), *c.expected) << c.args;
        } else {
            EXPECT_FALSE(result.has_value()) << c.args;
        }
    }
    json weekly = json::parse(R"({"mode": "weekly"})");
    EXPECT_EQ(CommandArgs("set_update_mode", weekly).enumeration("mode", kModes).error(),
              "invalid args `mode` for command `set_update_mode`: unknown variant `weekly`, expected one of "
              "`prompt`, `auto`, `disabled`");
}

TEST(CommandArgs, StringArraysRefuseOtherElements) {
    // One wrong element refuses the whole array; the reader does not return just "a".
    json args = json::parse(R"({"paths": ["a", 2]})");
    EXPECT_FALSE(CommandArgs("watch_disk_paths", args).string_array("paths").has_value());
    json good = json::parse(R"({"paths": ["a", "b"]})");
    EXPECT_EQ(CommandArgs("watch_disk_paths", good).string_array("paths").value(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace vq::app::commands
