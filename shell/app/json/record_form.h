#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vq::app::json {

// The forms in which records and enumerations are accepted from stored values,
// command arguments and files. Messages name what was found and what was
// expected, e.g. "invalid type: string \"x\", expected a boolean for member `lock`".

// One member of a record: its name and, optionally, one other name it may be
// given under (the two names are the same member).
struct RecordMember {
    std::string_view name;
    std::string_view alias = {};
};

// One entry per member, in member order: the value as given (null included), or
// nullopt when the member is not there.
using RecordValues = std::vector<std::optional<nlohmann::json>>;

// A record given either as an object (members by name, other names ignored, a
// member given under both its names is "duplicate field `name`") or as an array
// of exactly one value per member, in member order. Anything else is refused.
[[nodiscard]] std::expected<RecordValues, std::string> read_record(const nlohmann::json& value,
                                                                   std::string_view record_name,
                                                                   std::span<const RecordMember> members);

// An enumeration without data: a string equal to one of `variants` (letter case
// counts), or an object with exactly one member named after a variant whose value
// is null. Answers the index of the variant.
[[nodiscard]] std::expected<std::size_t, std::string> read_unit_variant(
    const nlohmann::json& value, std::span<const std::string_view> variants);

// An enumeration whose variants are 0..N-1, with the stored text and the name log
// lines print for each, read in the unit-variant forms above.
template <typename Enum, std::size_t N>
struct UnitEnum {
    std::array<std::string_view, N> texts;
    std::array<std::string_view, N> names;

    [[nodiscard]] std::string_view text(Enum value) const {
        return texts.at(static_cast<std::size_t>(value));
    }
    [[nodiscard]] std::string_view name(Enum value) const {
        return names.at(static_cast<std::size_t>(value));
    }
    [[nodiscard]] std::expected<Enum, std::string> from_value(const nlohmann::json& value) const {
        auto index = read_unit_variant(value, texts);
        if (!index) return std::unexpected(index.error());
        return static_cast<Enum>(*index);
    }
};

// Optional members, where a null value counts as absent.
[[nodiscard]] std::expected<std::optional<bool>, std::string> optional_bool(
    const std::optional<nlohmann::json>& value, std::string_view member);
[[nodiscard]] std::expected<std::optional<std::string>, std::string> optional_string(
    const std::optional<nlohmann::json>& value, std::string_view member);

// What a value is, for messages: `string "x"`, "integer `5`", "boolean `true`", "null", "map", ...
[[nodiscard]] std::string describe_value(const nlohmann::json& value);
// "invalid type: {described value}, expected {expected}"
[[nodiscard]] std::string invalid_type(const nlohmann::json& value, std::string_view expected);

}  // namespace vq::app::json
