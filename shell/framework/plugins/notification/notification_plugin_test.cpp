/*
 * Runs a table of JSON texts through the options parser and checks which are accepted and what
 * title and body come out.
 */
#include "framework/plugins/notification/notification_plugin.h"

#include <gtest/gtest.h>

namespace vq::fw {
namespace {

TEST(NotificationPluginArguments, TitleIsRequiredAndBodyOptional) {
    struct Case {
        const char* options;
        bool ok;
        const char* title;
        const char* body;
    };
    for (const auto& c :
         {Case{R"({"title": "Done", "body": "Merged 3 files"})", true, "Done", "Merged 3 files"},
          Case{R"({"title": "Done", "body": null})", true, "Done", ""},
          Case{R"({"title": "Done"})", true, "Done", ""}, Case{R"({"body": "x"})", false, "", ""},
          Case{R"({"title": 1})", false, "", ""}, Case{R"({"title": "a", "body": 2})", false, "", ""},
          Case{R"(null)", false, "", ""}}) {
        auto parsed = notification_from_options(nlohmann::json::parse(c.options));
        // Stops at the first row with the wrong verdict; the options text tells which row it was.
        ASSERT_EQ(parsed.has_value(), c.ok) << c.options;
        // A rejected row has no notification to read, so its empty strings are never compared.
        if (!c.ok) continue;
        EXPECT_EQ(parsed->title, c.title);
        EXPECT_EQ(parsed->body, c.body);
    }
}

}  // namespace
}  // namespace vq::fw
