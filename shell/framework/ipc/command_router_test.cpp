/*
 * Tests routing, the answer-once rule and the reply text without a web view. The fixture gives the
 * router a small authority and two stub handlers, and capture builds a responder whose sink writes
 * into a local record, so a test can check both what was answered and how often.
 */
#include "framework/ipc/command_router.h"

#include <gtest/gtest.h>

#include <optional>

#include "framework/ipc/reply_envelope.h"

namespace vq::fw {
namespace {

struct Captured {
    std::optional<Reply> reply;
    int count = 0;
};

// The sink keeps a reference to out, so out must outlive every copy of the responder, including
// the answer sent when the last copy goes away.
Responder capture(Captured& out) {
    return Responder("cmd", [&out](Reply reply) {
        out.reply = std::move(reply);
        ++out.count;
    });
}

// Gives readable text for the other two outcomes as well, so a failed comparison shows whether the
// call went unanswered or succeeded.
std::string error_of(const Captured& out) {
    if (!out.reply) return "<no answer>";
    const auto* error = std::get_if<ReplyError>(&*out.reply);
    return error ? error->message : "<not an error>";
}

class CommandRouterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        authority_.grant("plugin:fs|read_file", Grant{{"main", "main-*"}, nullptr});
        // Granted although the stub below declines it: the call passes the authority and must end
        // as not found, not as an ACL refusal.
        authority_.grant("plugin:menu|new", Grant{{"main", "main-*"}, nullptr});
        router_.authority = &authority_;
        router_.plugin_call = [this](std::string_view plugin, Invocation& call, const Responder& responder) {
            // The router passes the plugin name apart and has already filled plugin_command, so
            // the stub can compare the two halves.
            if (plugin != "fs" || call.plugin_command != "read_file") return false;
            responder.resolve("read");
            return true;
        };
        router_.app_call = [](Invocation& call, const Responder& responder) {
            if (call.command != "get_app_version") return false;
            responder.resolve("3.3.0");
            return true;
        };
    }

    Captured route(std::string command, std::string label, std::string url = "tauri://localhost/") {
        Captured out;
        Invocation call;
        call.command = std::move(command);
        call.window_label = std::move(label);
        call.url = std::move(url);
        // The responder is a temporary that ends with this statement, so a call that nobody
        // answered would already be recorded as a rejection when out is returned.
        router_.route(std::move(call), capture(out));
        return out;
    }

    RuntimeAuthority authority_;
    CommandRouter router_;
};

TEST_F(CommandRouterTest, RoutesByNameWindowAndOrigin) {
    struct Case {
        std::string command;
        std::string label;
        std::string url;
        std::optional<std::string> error;  // nothing: answered with a value
    };
    // The viewer window matches neither main nor main-*, so it loses the plugin command but keeps
    // the application's own, which need no grant. Names are compared with case, and the last two
    // rows fail on the origin before any handler is asked.
    const Case cases[] = {
        {"plugin:fs|read_file", "main-7", "tauri://localhost/", std::nullopt},
        {"plugin:fs|read_file", "viewer", "tauri://localhost/",
         "Command plugin:fs|read_file not allowed by ACL"},
        {"plugin:shell|execute", "main", "tauri://localhost/",
         "Command plugin:shell|execute not allowed by ACL"},
        {"plugin:menu|new", "main", "tauri://localhost/", "Command plugin:menu|new not found"},
        {"get_app_version", "viewer", "tauri://localhost/view/x", std::nullopt},
        {"GET_APP_VERSION", "main", "tauri://localhost/", "Command GET_APP_VERSION not found"},
        {"get_app_version", "main", "http://127.0.0.1:5173/",
         "Command get_app_version not allowed from origin of http://127.0.0.1:5173/"},
        {"get_app_version", "main", "tauri://localhost.evil/",
         "Command get_app_version not allowed from origin of tauri://localhost.evil/"},
    };
    for (const auto& c : cases) {
        auto out = route(c.command, c.label, c.url);
        EXPECT_EQ(out.count, 1) << c.command;
        if (c.error) {
            EXPECT_EQ(error_of(out), *c.error) << c.command << " in " << c.label;
        } else {
            // Stops the test here when there is no reply, since the next line dereferences it.
            ASSERT_TRUE(out.reply.has_value());
            EXPECT_TRUE(std::holds_alternative<nlohmann::ordered_json>(*out.reply)) << c.command << " in " << c.label;
        }
    }
}

TEST(CommandNames, PluginCommandsSplitIntoPluginAndCommand) {
    EXPECT_EQ(split_plugin_command("plugin:fs|read_file"),
              (std::pair<std::string, std::string>{"fs", "read_file"}));
    EXPECT_EQ(split_plugin_command("plugin:window-state|filename")->first, "window-state");
    // In order: no prefix, no bar, an empty plugin name and an empty command.
    for (const char* name : {"read_file", "plugin:fs", "plugin:|x", "plugin:fs|"}) {
        EXPECT_FALSE(split_plugin_command(name).has_value()) << name;
    }
}

TEST(Responder, AnswersOnceAndRejectsADroppedCall) {
    Captured out;
    {
        // The inner block ends the life of both copies before the count is checked, so an extra
        // answer from the destructor would show up as 2.
        auto responder = capture(out);
        auto copy = responder;
        copy.resolve(1);
        responder.reject("late");
        EXPECT_TRUE(responder.answered());
    }
    EXPECT_EQ(out.count, 1);
    EXPECT_EQ(std::get<nlohmann::ordered_json>(*out.reply), 1);

    // Nobody answers here, so the reply comes from the end of the block.
    Captured dropped;
    { auto responder = capture(dropped); }
    EXPECT_EQ(error_of(dropped), "Command cmd was not answered");
}

TEST(ReplyEnvelope, CarriesValuesBytesAndErrors) {
    // The keys stay in the order b, a, which a sorting JSON type would have turned round.
    EXPECT_EQ(reply_envelope(Reply{nlohmann::ordered_json{{"b", 1}, {"a", 2}}}), R"({"value":{"b":1,"a":2}})");
    // The bytes 00 FF 41 split into the six-bit values 0, 15, 61 and 1, which base64 writes as A,
    // P, 9 and B.
    EXPECT_EQ(reply_envelope(Reply{std::vector<std::uint8_t>{0, 255, 'A'}}), R"({"bytes":"AP9B"})");
    EXPECT_EQ(reply_envelope(Reply{ReplyError{"Command x not found"}}), R"({"error":"Command x not found"})");
}

}  // namespace
}  // namespace vq::fw
