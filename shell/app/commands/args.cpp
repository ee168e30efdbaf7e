/*
 * Reads typed arguments out of a command's JSON and turns each failure into an error text that
 * names the argument and the command. The typed readers build on required() or optional(), which
 * differ on null: required() passes it on, so the type check rejects it, while optional() treats
 * it as absent. Values are returned as copies.
 */
#include "app/commands/args.h"

#include <fmt/format.h>

#include "app/json/record_form.h"
#include "framework/ipc/command_args.h"

namespace vq::app::commands {

using vq::app::json::invalid_type;

std::string CommandArgs::invalid(std::string_view name, std::string_view reason) const {
    return fw::invalid_args_text(name, command_, reason);
}

std::expected<nlohmann::json, std::string> CommandArgs::required(std::string_view name) const {
    if (args_.is_object()) {
        auto it = args_.find(name);
        if (it != args_.end()) return *it;
    }
    // Arguments that are not an object at all end here too, reported as a missing key.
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

std::expected<std::optional<std::string>, std::string> CommandArgs::optional_string(
    std::string_view name) const {
    auto value = optional(name);
    // Absent or null is a success without a value; a value of another type is still an error
    // below.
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
        // The first item of another type fails the whole call and drops what was gathered: ["a",
        // 1] gives an error, not ["a"]. An empty array is accepted.
        if (!item.is_string()) return std::unexpected(invalid(name, invalid_type(item, "a string")));
        out.push_back(item.get<std::string>());
    }
    return out;
}

std::expected<std::string, std::string> CommandArgs::enumeration(
    std::string_view name, std::span<const std::string_view> variants) const {
    auto value = required(name);
    if (!value) return std::unexpected(value.error());
    // Gives a position in variants, so the text returned is the caller's own spelling of the
    // variant.
    auto index = vq::app::json::read_unit_variant(*value, variants);
    if (!index) return std::unexpected(invalid(name, index.error()));
    return std::string(variants[*index]);
}

}  // namespace vq::app::commands
