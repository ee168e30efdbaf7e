#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace vq::platform::single_instance {

// What a later launch hands to the running instance: its whole argument list
// (program path first) and its working directory.
struct HandOver {
    std::vector<std::string> args;
    std::string cwd;

    bool operator==(const HandOver&) const = default;
};

// {"args": [...], "cwd": "..."}
[[nodiscard]] std::string encode_handover(const HandOver& handover);
[[nodiscard]] std::expected<HandOver, std::string> decode_handover(std::string_view text);

}  // namespace vq::platform::single_instance
