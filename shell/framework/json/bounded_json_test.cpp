/*
 * Checks the nesting limit at its edge and on texts of about 7 MiB, then that accepted texts give
 * the library's own result. The last test sends the same kind of deep text through the update
 * manifest reader.
 */
#include "framework/json/bounded_json.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework/updater/updater.h"

namespace vq::fw {
namespace {

std::string nested(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// Leaves the objects open. Each level is five characters, so 7 MiB / 5 levels make a text of about
// 7 MiB.
std::string nested_objects(std::size_t levels) {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i) text += R"({"a":)";
    return text;
}

TEST(BoundedJson, RefusesNestingPastTheLimitAsSoonAsItIsReached) {
    EXPECT_TRUE(parse_json_bounded(nested(kMaxJsonNesting)).has_value());
    for (const std::string& text : {nested(kMaxJsonNesting + 1), std::string(7 * 1024 * 1024, '['),
                                    nested_objects(7 * 1024 * 1024 / 5)}) {
        auto parsed = parse_json_bounded(text);
        ASSERT_FALSE(parsed.has_value()) << text.substr(0, 20);
        // The unclosed texts are also syntax errors, so this exact message shows that reading
        // stopped at level 129 and not at the end of the text.
        EXPECT_EQ(parsed.error(), "nesting deeper than 128 levels");
    }
}

TEST(BoundedJson, ReadsWhatTheLibraryReadsAndTellsMemberDepths) {
    std::vector<std::pair<std::size_t, std::string>> members;
    auto parsed = parse_json_bounded(
        R"({"a": {"b": [1, {"c": null}]}, "a": 2})",
        [&](std::size_t depth, const std::string& name) { members.emplace_back(depth, name); });
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    // The later "a" replaces the first in the value, although the observer is told of both.
    EXPECT_EQ(*parsed, nlohmann::json::parse(R"({"a": 2})"));
    // "c" is at depth 4 because arrays count too: outer object 1, the object in "a" 2, the array
    // 3, the inner object 4.
    EXPECT_EQ(members,
              (std::vector<std::pair<std::size_t, std::string>>{{1, "a"}, {2, "b"}, {4, "c"}, {1, "a"}}));
    EXPECT_FALSE(parse_json_bounded("{} x").has_value());
    EXPECT_FALSE(parse_json_bounded("").has_value());
}

TEST(UpdateManifestReading, DeepNestingGetsTheUsualError) {
    auto update = parse_update_manifest(std::string(7 * 1024 * 1024, '['), "linux-x86_64");
    ASSERT_FALSE(update.has_value());
    // The manifest reader answers with its own message, not the nesting one.
    EXPECT_EQ(update.error(), "the update manifest is not a JSON object");
}

}  // namespace
}  // namespace vq::fw
