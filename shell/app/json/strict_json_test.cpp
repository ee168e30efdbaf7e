#include "app/json/strict_json.h"

#include <gtest/gtest.h>

namespace vq::app::json {
namespace {

struct ParseCase {
    std::string name;
    std::string text;
    std::string error;  // a part of the expected message; empty: the text parses
};

void PrintTo(const ParseCase& test_case, std::ostream* out) {
    *out << test_case.name;
}

std::string nested_arrays(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

class StrictJsonParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(StrictJsonParse, AcceptsOrNamesTheFault) {
    const auto& c = GetParam();
    auto parsed = parse_strict(c.text);
    if (c.error.empty()) {
        ASSERT_TRUE(parsed.has_value()) << parsed.error();
    } else {
        ASSERT_FALSE(parsed.has_value()) << parsed->dump();
        EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
        EXPECT_FALSE(parsed.error().starts_with("[json.exception")) << parsed.error();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrictJsonParse,
    ::testing::Values(ParseCase{"Object", R"({"a": 1, "b": {"c": [true, null]}})", ""},
                      ParseCase{"TrailingWhiteSpace", "{\"a\": 1}\n\t \r\n", ""},
                      ParseCase{"SameNameInSiblingObjects", R"([{"a": 1}, {"a": 2}])", ""},
                      ParseCase{"TopLevelDuplicate", "{\n  \"url\": \"a\",\n  \"url\": \"b\"\n}",
                                "duplicate member `url` at line 3, column 7"},
                      ParseCase{"NestedDuplicate", R"({"x": {"k": 1, "k": 1}})",
                                "duplicate member `k` at line 1, column 18"},
                      ParseCase{"TextAfterValue", "{} x", "line 1, column 4"},
                      ParseCase{"SecondValue", "{}{}", "parse error"},
                      ParseCase{"Empty", "", "unexpected end of input"},
                      ParseCase{"WhiteSpaceOnly", "  \n ", "line 2"},
                      ParseCase{"InvalidUtf8InString", "\"\xff\"", "parse error"},
                      ParseCase{"DeepestAllowed", nested_arrays(kMaxStrictJsonDepth), ""},
                      ParseCase{"TooDeep", nested_arrays(kMaxStrictJsonDepth + 1),
                                "nesting deeper than 128 levels"}),
    [](const auto& test) { return test.param.name; });

TEST(StrictJson, KeepsValuesAsWritten) {
    auto parsed = parse_strict(R"({"s": "tx", "n": -3, "f": 1.5, "b": false, "z": null, "a": [1]})");
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(*parsed,
              nlohmann::json::parse(R"({"s": "tx", "n": -3, "f": 1.5, "b": false, "z": null, "a": [1]})"));
}

}  // namespace
}  // namespace vq::app::json
