/*
 * Checks parse_strict against a table of accepted and refused texts, then the field wording, the
 * position arithmetic and the parsed values separately. The table's error texts are fragments
 * searched for in the message, so the rest of nlohmann's wording may change without failing a
 * case.
 */
#include "app/json/strict_json.h"

#include <gtest/gtest.h>

#include "app/json/text_position.h"

namespace vq::app::json {
namespace {

struct ParseCase {
    std::string name;
    std::string text;
    std::string error;  // a part of the expected message; empty: the text parses
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const ParseCase& test_case, std::ostream* out) {
    *out << test_case.name;
}

// Depth 3 gives "[[[]]]": the brackets balance, so nesting is the only thing that can be refused.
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
        // The streamed text is evaluated only when the assertion fails, so dump() runs only if
        // there is a value, just as error() above runs only if there is none.
        ASSERT_FALSE(parsed.has_value()) << parsed->dump();
        EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
        EXPECT_FALSE(parsed.error().starts_with("[json.exception")) << parsed.error();
    }
}

// Duplicate positions point at the closing quote of the second name, the last byte read when the
// handler runs. In TopLevelDuplicate two spaces and the five bytes of "url" with its quotes give
// column 7; in NestedDuplicate the second "k" ends at byte 18. The two depth cases sit on either
// side of the limit: 128 arrays parse and 129 do not.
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

TEST(StrictJson, FieldWordingNamesTheDuplicateWithoutPosition) {
    const StrictJsonOptions field_wording{.duplicate_wording = DuplicateWording::Field};
    // The second text puts the duplicate in an object inside an array, so the wording is checked
    // below the top level too.
    for (std::string text : {R"({"url": "a", "url": "b"})", R"({"x": [{"url": 1, "url": 1}]})"}) {
        auto parsed = parse_strict(text, field_wording);
        ASSERT_FALSE(parsed.has_value()) << text;
        EXPECT_EQ(parsed.error(), "duplicate field `url`") << text;
    }
    // The option changes only the duplicate message; a syntax error still carries its line and
    // column.
    auto other_fault = parse_strict("{} x", field_wording);
    ASSERT_FALSE(other_fault.has_value());
    EXPECT_NE(other_fault.error().find("line 1, column 4"), std::string::npos) << other_fault.error();
}

TEST(StrictJson, PositionCountsBytesReadOnTheLine) {
    struct Case {
        std::string_view text;
        std::size_t consumed;
        std::size_t line;
        std::size_t column;
    };
    for (const Case& c : std::vector<Case>{{"", 0, 1, 0},
                                           {"abc", 2, 1, 2},
                                           {"ab\ncd", 3, 2, 0},
                                           {"ab\ncd\nef", 7, 3, 1},
                                           {"ab", 9, 1, 2}}) {
        TextPosition position = position_after(c.text, c.consumed);
        EXPECT_EQ(position.line, c.line) << c.text << " " << c.consumed;
        EXPECT_EQ(position.column, c.column) << c.text << " " << c.consumed;
    }
}

TEST(StrictJson, KeepsValuesAsWritten) {
    auto parsed = parse_strict(R"({"s": "tx", "n": -3, "f": 1.5, "b": false, "z": null, "a": [1]})");
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(*parsed,
              nlohmann::json::parse(R"({"s": "tx", "n": -3, "f": 1.5, "b": false, "z": null, "a": [1]})"));
}

}  // namespace
}  // namespace vq::app::json
