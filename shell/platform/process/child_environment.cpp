/*
 * Builds "NAME=value" blocks for a child: one function copies the calling process's environment,
 * the other applies changes to such a copy and stops at the first pair it must refuse.
 */
#include "platform/process/child_environment.h"

#include <unistd.h>

#include <algorithm>

namespace vq::platform {

std::expected<std::vector<std::string>, std::string> build_child_environment(
    const std::vector<std::string>& inherited,
    const std::vector<std::pair<std::string, std::string>>& added) {
    std::vector<std::string> block = inherited;
    for (const auto& [name, value] : added) {
        if (name.empty() || name.find('=') != std::string::npos || name.find('\0') != std::string::npos) {
            return std::unexpected("invalid environment variable name: " + name);
        }
        if (value.find('\0') != std::string::npos) {
            return std::unexpected("environment variable " + name + " holds a NUL byte");
        }
        // The "=" belongs to the prefix so that A does not match "AB=1".
        std::string prefix = name + "=";
        std::string entry = prefix + value;
        auto same_name = std::find_if(block.begin(), block.end(), [&](const std::string& existing) {
            return existing.starts_with(prefix);
        });
        // Earlier additions are already in the block, so a repeated name replaces its own entry
        // here too.
        if (same_name != block.end()) {
            *same_name = std::move(entry);
        } else {
            block.push_back(std::move(entry));
        }
    }
    return block;
}

std::vector<std::string> current_environment() {
    std::vector<std::string> entries;
    // environ itself can be null, for example after clearenv().
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
    return entries;
}

}  // namespace vq::platform
