/*
 * Reads text arguments out of a call's JSON and turns a missing key or a wrong type into error
 * text for the caller to send. required_string builds on optional_string, so both treat null as
 * absent and report a wrong type in the same words.
 */
#include "framework/ipc/command_args.h"

#include <fmt/format.h>

namespace vq::fw {

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
    return fmt::format("invalid args `{}` for command `{}`: {}", key, command, reason);
}

// A plugin call is named by its bare command: once plugin_command is filled in,
// plugin:fs|read_file is reported as read_file.
static std::string short_name(const Invocation& invocation) {
    return invocation.plugin_command.empty() ? invocation.command : invocation.plugin_command;
}

std::expected<std::optional<std::string>, std::string> optional_string(const Invocation& invocation,
                                                                       std::string_view key) {
    // On JSON that is not an object, find gives end() as well, so an array of arguments reads as a
    // missing key.
    auto it = invocation.args.find(key);
    if (it == invocation.args.end() || it->is_null()) return std::optional<std::string>{};
    if (!it->is_string()) {
        return std::unexpected(
            invalid_args_text(key, short_name(invocation),
                              fmt::format("invalid type: {}, expected a string", it->type_name())));
    }
    return std::optional<std::string>{it->get<std::string>()};
}

std::expected<std::string, std::string> required_string(const Invocation& invocation, std::string_view key) {
    auto value = optional_string(invocation, key);
    if (!value) return std::unexpected(value.error());
    if (!*value) {
        const auto name = short_name(invocation);
        return std::unexpected(
            invalid_args_text(key, name, fmt::format("command {} missing required key {}", name, key)));
    }
    return **value;
}

}  // namespace vq::fw
