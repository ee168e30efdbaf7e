/*
 * Checks the record, unit-variant and optional-member readers against exact values and error
 * texts. The first two are table-driven: each case holds JSON text that is parsed and read with
 * the shared members or variants below, and then compared with either the expected result or the
 * expected message. The optional readers are called directly with ready-made values.
 */
#include "app/json/record_form.h"

#include <gtest/gtest.h>

#include <array>

namespace vq::app::json {
namespace {

using nlohmann::json;

// Only the second member has an alias, so the cases cover members with and without one.
constexpr std::array<RecordMember, 2> kMembers = {{{"host"}, {"cloudOnly", "saasOnly"}}};
// The order fixes the expected indexes: prompt 0, auto 1, disabled 2.
constexpr std::array<std::string_view, 3> kVariants = {"prompt", "auto", "disabled"};

// Expected members are held as JSON text, which keeps two cases apart: "null" for a member given
// as null and nullopt for one not given. An empty error means the read must succeed.
struct RecordCase {
    std::string name;
    std::string value;
    std::optional<std::string> host;  // the first member as JSON text, if given
    std::optional<std::string> cloud_only;
    std::string error;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const RecordCase& test_case, std::ostream* out) {
    *out << test_case.name;
}

class RecordForm : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordForm, ReadsObjectAndArrayForms) {
    const auto& c = GetParam();
    auto values = read_record(json::parse(c.value), "Example", kMembers);
    if (!c.error.empty()) {
        // The assertion leaves the test when a value came back, so error() is read only when there
        // is one.
        ASSERT_FALSE(values.has_value());
        EXPECT_EQ(values.error(), c.error);
        return;
    }
    ASSERT_TRUE(values.has_value()) << values.error();
    // Guards the two index accesses below.
    ASSERT_EQ(values->size(), 2u);
    // dump() keeps the quotes of a string, which is why the cases expect "\"h\"" and not h.
    auto as_text = [](const std::optional<json>& v) { return v ? std::optional(v->dump()) : std::nullopt; };
    EXPECT_EQ(as_text((*values)[0]), c.host);
    EXPECT_EQ(as_text((*values)[1]), c.cloud_only);
}

// In the Array case, "h" lands in host by position and null in cloudOnly as the text "null";
// ShortArray drops the second element and is refused. The case names become test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordForm,
    ::testing::Values(RecordCase{"Object", R"({"host": "h", "cloudOnly": true, "other": 1})", "\"h\"", "true",
                                 ""},
                      RecordCase{"Alias", R"({"saasOnly": false})", std::nullopt, "false", ""},
                      RecordCase{"NullKept", R"({"host": null})", "null", std::nullopt, ""},
                      RecordCase{"BothNames", R"({"cloudOnly": true, "saasOnly": true})", std::nullopt,
                                 std::nullopt, "duplicate field `cloudOnly`"},
                      RecordCase{"Array", R"(["h", null])", "\"h\"", "null", ""},
                      RecordCase{"ShortArray", R"(["h"])", std::nullopt, std::nullopt,
                                 "invalid length 1, expected struct Example with 2 elements"},
                      RecordCase{"String", R"("h")", std::nullopt, std::nullopt,
                                 "invalid type: string \"h\", expected struct Example"}),
    [](const auto& test) { return test.param.name; });

// A set index means success and error is ignored; without one, error must match exactly.
struct VariantCase {
    std::string name;
    std::string value;
    std::optional<std::size_t> index;
    std::string error;
};

void PrintTo(const VariantCase& test_case, std::ostream* out) {
    *out << test_case.name;
}

class UnitVariant : public ::testing::TestWithParam<VariantCase> {};

TEST_P(UnitVariant, ReadsTextOrSingleNullMember) {
    const auto& c = GetParam();
    auto index = read_unit_variant(json::parse(c.value), kVariants);
    if (c.index) {
        ASSERT_TRUE(index.has_value()) << index.error();
        EXPECT_EQ(*index, *c.index);
    } else {
        ASSERT_FALSE(index.has_value());
        EXPECT_EQ(index.error(), c.error);
    }
}

// {"auto": 1} passes the name check and fails on its value, so the message names the variant.
// TwoMembers uses two valid names, yet is refused as a map because the object form allows exactly
// one member.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitVariant,
    ::testing::Values(VariantCase{"Text", R"("auto")", 1, ""},
                      VariantCase{"NullMember", R"({"disabled": null})", 2, ""},
                      VariantCase{"WrongCase", R"("Disabled")", std::nullopt,
                                  "unknown variant `Disabled`, expected one of `prompt`, `auto`, `disabled`"},
                      VariantCase{"MemberWithValue", R"({"auto": 1})", std::nullopt,
                                  "invalid type: integer `1`, expected unit variant `auto`"},
                      VariantCase{"TwoMembers", R"({"auto": null, "prompt": null})", std::nullopt,
                                  "invalid type: map, expected one of `prompt`, `auto`, `disabled`"},
                      VariantCase{"Number", "3", std::nullopt,
                                  "invalid type: integer `3`, expected one of `prompt`, `auto`, `disabled`"}),
    [](const auto& test) { return test.param.name; });

TEST(OptionalMembers, NullIsAbsentAndWrongTypesAreNamed) {
    // Absent and null both succeed with an empty optional, so value() is compared with nullopt and
    // not with an error.
    EXPECT_EQ(optional_bool(std::nullopt, "m").value(), std::nullopt);
    EXPECT_EQ(optional_bool(json(nullptr), "m").value(), std::nullopt);
    EXPECT_EQ(optional_bool(json(true), "m").value(), true);
    // The text "true" is not converted to a boolean.
    EXPECT_EQ(optional_bool(json("true"), "m").error(),
              "invalid type: string \"true\", expected a boolean for member `m`");
    EXPECT_EQ(optional_string(json(nullptr), "u").value(), std::nullopt);
    EXPECT_EQ(optional_string(json("x"), "u").value(), "x");
    EXPECT_EQ(optional_string(json(5), "u").error(),
              "invalid type: integer `5`, expected a string for member `u`");
}

}  // namespace
}  // namespace vq::app::json
