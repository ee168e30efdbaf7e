/*
 * Checks how JSON arguments from a page become message kinds and picker options, for full, absent
 * or null, and malformed input. It calls only the parsing functions, so no dialog is built and no
 * display is needed.
 */
#include "framework/plugins/dialog/dialog_plugin.h"

#include <gtest/gtest.h>

namespace vq::fw {
namespace {

using nlohmann::json;

TEST(DialogPluginArguments, MessageKindsAndUnknownKind) {
    EXPECT_EQ(dialog_message_kind(nullptr), dialog::MessageKind::info);
    EXPECT_EQ(dialog_message_kind("info"), dialog::MessageKind::info);
    EXPECT_EQ(dialog_message_kind("warning"), dialog::MessageKind::warning);
    EXPECT_EQ(dialog_message_kind("error"), dialog::MessageKind::error);
    // An unknown name and a value of the wrong type take the same path: neither equals a known
    // kind, so both end in the error.
    EXPECT_FALSE(dialog_message_kind("fatal").has_value());
    EXPECT_FALSE(dialog_message_kind(3).has_value());
}

TEST(DialogPluginArguments, OpenOptionsReadEveryFieldAndDefaultWhenAbsent) {
    auto full = dialog_open_options(json::parse(R"({"title": "Pick", "multiple": true, "directory": false,
        "defaultPath": "/tmp/a.pdf", "filters": [{"name": "PDF", "extensions": ["pdf", "PDF"]}]})"));
    ASSERT_TRUE(full.has_value()) << full.error();
    EXPECT_EQ(full->title, "Pick");
    EXPECT_TRUE(full->multiple);
    EXPECT_FALSE(full->directory);
    EXPECT_EQ(full->default_path, std::filesystem::path("/tmp/a.pdf"));
    ASSERT_EQ(full->filters.size(), 1u);
    EXPECT_EQ(full->filters[0].name, "PDF");
    EXPECT_EQ(full->filters[0].extensions, (std::vector<std::string>{"pdf", "PDF"}));

    // Null options, an empty object and null members must all give the same defaults.
    for (const json& empty :
         {json(nullptr), json::object(), json{{"title", nullptr}, {"defaultPath", nullptr}}}) {
        auto defaults = dialog_open_options(empty);
        ASSERT_TRUE(defaults.has_value()) << empty.dump();
        EXPECT_TRUE(defaults->title.empty());
        EXPECT_FALSE(defaults->multiple);
        EXPECT_FALSE(defaults->default_path.has_value());
        EXPECT_TRUE(defaults->filters.empty());
    }
}

TEST(DialogPluginArguments, MalformedOptionsAreRefused) {
    // Each text breaks one rule: options not an object, title and multiple of the wrong type,
    // filters not an array, extensions missing, and an extension that is not a string.
    for (const char* text :
         {R"("a string")", R"({"title": 5})", R"({"multiple": "yes"})", R"({"filters": {"name": "PDF"}})",
          R"({"filters": [{"name": "PDF"}]})", R"({"filters": [{"name": "PDF", "extensions": [1]}]})"}) {
        EXPECT_FALSE(dialog_open_options(json::parse(text)).has_value()) << text;
    }
    EXPECT_FALSE(dialog_save_options(json::parse(R"({"defaultPath": ["x"]})")).has_value());
    // A bare file name is kept as given, with no folder added.
    auto save = dialog_save_options(json::parse(R"({"defaultPath": "out.pdf"})"));
    ASSERT_TRUE(save.has_value());
    EXPECT_EQ(save->default_path, std::filesystem::path("out.pdf"));
}

}  // namespace
}  // namespace vq::fw
