#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vq::fw {

// One command call from a page.
struct Invocation {
    std::string command;         // full name, e.g. "get_app_version" or "plugin:fs|read_file"
    std::string plugin_command;  // for "plugin:<name>|<cmd>" calls: "<cmd>"; empty otherwise
    nlohmann::json args = nlohmann::json::object();  // JSON arguments (empty object for raw calls)
    std::optional<std::vector<std::uint8_t>> body;   // the raw bytes when the page sent bytes
    std::map<std::string, std::string> headers;      // the call's option headers, names in lower case
    std::string window_label;                        // label of the calling window
    std::string url;                                 // address of the calling page
};

}  // namespace vq::fw
