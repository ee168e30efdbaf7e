#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vq::app::commands {

// Reads one page argument of a command call. Failures carry the whole answer
// text: "invalid args `{arg}` for command `{command}`: {reason}".
class CommandArgs {
  public:
    CommandArgs(std::string_view command, const nlohmann::json& args) : command_(command), args_(args) {}

    std::expected<std::string, std::string> string(std::string_view name) const;
    std::expected<std::optional<std::string>, std::string> optional_string(std::string_view name) const;
    std::expected<std::optional<bool>, std::string> optional_bool(std::string_view name) const;
    std::expected<std::vector<std::string>, std::string> string_array(std::string_view name) const;
    // The raw member, for arguments with a reader of their own (records, enumerations).
    std::expected<nlohmann::json, std::string> required(std::string_view name) const;
    std::optional<nlohmann::json> optional(std::string_view name) const;

    // Wraps a reader's message in the invalid-args text for this argument.
    [[nodiscard]] std::string invalid(std::string_view name, std::string_view reason) const;

    // Reads a unit enumeration: its text, or the object form {"<value>": null}.
    std::expected<std::string, std::string> enumeration(std::string_view name,
                                                        std::span<const std::string_view> variants) const;

  private:
    std::string_view command_;
    const nlohmann::json& args_;
};

}  // namespace vq::app::commands
