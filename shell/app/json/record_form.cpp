/*
 * Checks JSON values against a small description of what is expected and hands back either the
 * parts or an error text. read_record splits a record into one optional value per member, which
 * optional_bool and optional_string can then narrow to a type, while read_unit_variant turns an
 * enumeration into an index. Refusals are returned as std::unexpected, with describe_value wording
 * the offending value, and no state is kept between calls.
 */
#include "app/json/record_form.h"

#include <algorithm>

namespace vq::app::json {
namespace {

// Gives "`prompt`, `auto`" for prompt and auto, and an empty text for no names.
std::string quoted_list(std::span<const std::string_view> names) {
    std::string list;
    for (std::string_view name : names) {
        // An empty list marks the first entry; this holds even for an empty name, because each
        // entry adds at least its two backticks.
        if (!list.empty()) list += ", ";
        list += "`" + std::string(name) + "`";
    }
    return list;
}

// The index is the distance from the start, so "auto" in prompt, auto, disabled gives 1.
// Comparison is exact, and a repeated variant would answer its first place.
std::expected<std::size_t, std::string> variant_index(std::string_view text,
                                                      std::span<const std::string_view> variants) {
    auto found = std::find(variants.begin(), variants.end(), text);
    if (found == variants.end()) {
        return std::unexpected("unknown variant `" + std::string(text) + "`, expected one of " +
                               quoted_list(variants));
    }
    return static_cast<std::size_t>(found - variants.begin());
}

std::expected<RecordValues, std::string> read_object_record(const nlohmann::json& value,
                                                            std::span<const RecordMember> members) {
    // Every entry starts as nullopt, and a member that is not found simply stays that way.
    RecordValues values(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        for (std::string_view name : {members[i].name, members[i].alias}) {
            // An empty alias means there is none; without this check an input member with the key
            // "" would be taken for it.
            if (name.empty()) continue;
            auto found = value.find(std::string(name));
            if (found == value.end()) continue;
            // Tests whether the entry is filled, not what it holds, so a null under one name still
            // clashes with a value under the other. The message gives the main name whichever one
            // came second.
            if (values[i]) return std::unexpected("duplicate field `" + std::string(members[i].name) + "`");
            values[i] = *found;
        }
    }
    return values;
}

}  // namespace

std::string describe_value(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "boolean `" + value.dump() + "`";
        case nlohmann::json::value_t::number_integer:
        // Signed and unsigned integers are separate types in nlohmann but read the same in
        // messages.
        case nlohmann::json::value_t::number_unsigned:
            return "integer `" + value.dump() + "`";
        case nlohmann::json::value_t::number_float:
            return "floating point `" + value.dump() + "`";
        case nlohmann::json::value_t::string:
            // dump() adds the quotes and escapes. The replace handler matters because the default
            // one throws on invalid UTF-8, which would turn an error message into an exception.
            return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        case nlohmann::json::value_t::array:
            return "sequence";
        case nlohmann::json::value_t::object:
            return "map";
        default:
            return "value";
    }
}

std::expected<RecordValues, std::string> read_record(const nlohmann::json& value,
                                                     std::string_view record_name,
                                                     std::span<const RecordMember> members) {
    if (value.is_object()) return read_object_record(value, members);
    if (value.is_array()) {
        // Array elements have only their position to identify them, so even optional members must
        // be present, as null if need be. ["h"] for a two-member Example gives "invalid length 1,
        // expected struct Example with 2 elements".
        if (value.size() != members.size()) {
            return std::unexpected("invalid length " + std::to_string(value.size()) + ", expected struct " +
                                   std::string(record_name) + " with " + std::to_string(members.size()) +
                                   (members.size() == 1 ? " element" : " elements"));
        }
        RecordValues values;
        // A null element becomes a filled entry holding JSON null, the same as a null member in
        // the object form.
        for (const auto& element : value) values.emplace_back(element);
        return values;
    }
    return std::unexpected("invalid type: " + describe_value(value) + ", expected struct " +
                           std::string(record_name));
}

std::expected<std::size_t, std::string> read_unit_variant(const nlohmann::json& value,
                                                          std::span<const std::string_view> variants) {
    if (value.is_string()) return variant_index(value.get_ref<const std::string&>(), variants);
    if (value.is_object() && value.size() == 1) {
        auto member = value.begin();
        // The name is checked before the value, so {"weekly": 1} is reported as an unknown variant
        // and not as a wrong type.
        auto index = variant_index(member.key(), variants);
        if (!index) return index;
        if (!member.value().is_null()) {
            return std::unexpected("invalid type: " + describe_value(member.value()) +
                                   ", expected unit variant `" + member.key() + "`");
        }
        return index;
    }
    // Objects with no member or several also end here and are described as "map".
    return std::unexpected("invalid type: " + describe_value(value) + ", expected one of " +
                           quoted_list(variants));
}

std::expected<std::optional<bool>, std::string> optional_bool(const std::optional<nlohmann::json>& value,
                                                              std::string_view member) {
    // The outer expected tells success from refusal and the inner optional tells present from
    // absent, so callers must test both.
    if (!value || value->is_null()) return std::nullopt;
    if (!value->is_boolean()) {
        return std::unexpected("invalid type: " + describe_value(*value) +
                               ", expected a boolean for member `" + std::string(member) + "`");
    }
    return value->get<bool>();
}

// Follows the same steps as optional_bool; an empty string counts as present.
std::expected<std::optional<std::string>, std::string> optional_string(
    const std::optional<nlohmann::json>& value, std::string_view member) {
    if (!value || value->is_null()) return std::nullopt;
    if (!value->is_string()) {
        return std::unexpected("invalid type: " + describe_value(*value) +
                               ", expected a string for member `" + std::string(member) + "`");
    }
    return value->get<std::string>();
}

// For 5 and "a string" this gives "invalid type: integer `5`, expected a string".
std::string invalid_type(const nlohmann::json& value, std::string_view expected) {
    return "invalid type: " + describe_value(value) + ", expected " + std::string(expected);
}

}  // namespace vq::app::json
