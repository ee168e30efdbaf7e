#include "app/commands/args.h"

#include <fmt/format.h>

#include "app/json/record_form.h"

namespace vq::app::commands {

std::string describe_unexpected(const nlohmann::json& value) {
    return json::describe_value(value);
}

std::string invalid_type(const nlohmann::json& value, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", describe_unexpected(value), expected);
}

std::string unknown_variant(std::string_view found, std::span<const std::string_view> variants) {
    std::string list;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        if (i > 0) list += ", ";
        list += fmt::format("`{}`", variants[i]);
    }
    return fmt::format("unknown variant `{}`, expected one of {}", found, list);
}

std::expected<std::string, std::string> read_unit_variant(const nlohmann::json& value,
                                                          std::span<const std::string_view> variants,
                                                          std::string_view enum_name) {
    const nlohmann::json* text = &value;
    if (value.is_object()) {
        // The externally tagged form of a unit variant: {"<variant>": null}.
        if (value.size() != 1) return std::unexpected(invalid_type(value, fmt::format("enum {}", enum_name)));
        auto member = value.begin();
        if (!member.value().is_null()) return std::unexpected(invalid_type(member.value(), "unit variant"));
        std::string key = member.key();
        for (auto variant : variants) {
            if (variant == key) return key;
        }
        return std::unexpected(unknown_variant(key, variants));
    }
    if (!text->is_string()) return std::unexpected(invalid_type(*text, fmt::format("enum {}", enum_name)));
    std::string found = text->get<std::string>();
    for (auto variant : variants) {
        if (variant == found) return found;
    }
    return std::unexpected(unknown_variant(found, variants));
}

std::string CommandArgs::invalid(std::string_view name, std::string_view reason) const {
    return fmt::format("invalid args `{}` for command `{}`: {}", name, command_, reason);
}

std::expected<nlohmann::json, std::string> CommandArgs::required(std::string_view name) const {
    if (args_.is_object()) {
        auto it = args_.find(name);
        if (it != args_.end()) return *it;
    }
    return std::unexpected(invalid(name, fmt::format("command {} missing required key {}", command_, name)));
}

std::optional<nlohmann::json> CommandArgs::optional(std::string_view name) const {
    if (!args_.is_object()) return std::nullopt;
    auto it = args_.find(name);
    if (it == args_.end() || it->is_null()) return std::nullopt;
    return *it;
}

std::expected<std::string, std::string> CommandArgs::string(std::string_view name) const {
    auto value = required(name);
    if (!value) return std::unexpected(value.error());
    if (!value->is_string()) return std::unexpected(invalid(name, invalid_type(*value, "a string")));
    return value->get<std::string>();
}

std::expected<std::optional<std::string>, std::string> CommandArgs::optional_string(std::string_view name) const {
    auto value = optional(name);
    if (!value) return std::optional<std::string>{};
    if (!value->is_string()) return std::unexpected(invalid(name, invalid_type(*value, "a string")));
    return std::optional<std::string>{value->get<std::string>()};
}

std::expected<std::optional<bool>, std::string> CommandArgs::optional_bool(std::string_view name) const {
    auto value = optional(name);
    if (!value) return std::optional<bool>{};
    if (!value->is_boolean()) return std::unexpected(invalid(name, invalid_type(*value, "a boolean")));
    return std::optional<bool>{value->get<bool>()};
}

std::expected<std::vector<std::string>, std::string> CommandArgs::string_array(std::string_view name) const {
    auto value = required(name);
    if (!value) return std::unexpected(value.error());
    if (!value->is_array()) return std::unexpected(invalid(name, invalid_type(*value, "a sequence")));
    std::vector<std::string> out;
    out.reserve(value->size());
    for (const auto& item : *value) {
        if (!item.is_string()) return std::unexpected(invalid(name, invalid_type(item, "a string")));
        out.push_back(item.get<std::string>());
    }
    return out;
}

std::expected<std::string, std::string> CommandArgs::enumeration(std::string_view name,
                                                                 std::span<const std::string_view> variants) const {
    auto value = required(name);
    if (!value) return std::unexpected(value.error());
    auto variant = read_unit_variant(*value, variants, name);
    if (!variant) return std::unexpected(invalid(name, variant.error()));
    return variant;
}

}  // namespace vq::app::commands
