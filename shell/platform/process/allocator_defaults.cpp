/*
 * Puts allocator settings into this process's environment and records the names it put there in a
 * further variable, as a comma-separated list. set_page_process_allocator reads that list, extends
 * it and writes it back; without_allocator_defaults uses it to strip the same names from a given
 * set of entries. The list travels with the environment, so a relaunched process can still tell
 * these settings from the user's.
 */
#include "platform/process/allocator_defaults.h"

#include <algorithm>
#include <cstdlib>

namespace vq::platform {

namespace {

std::vector<std::string> split_names(std::string_view list) {
    std::vector<std::string> names;
    while (!list.empty()) {
        const auto comma = list.find(',');
        const auto name = list.substr(0, comma);
        if (!name.empty()) names.emplace_back(name);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return names;
}

}  // namespace

std::vector<std::string> allocator_defaults_set() {
    const char* list = std::getenv(kAllocatorDefaultsVariable);
    return list == nullptr ? std::vector<std::string>{} : split_names(list);
}

std::vector<std::string> set_page_process_allocator(std::span<const AllocatorSetting> settings) {
    auto ours = allocator_defaults_set();
    for (const auto& setting : settings) {
        const std::string name(setting.name);
        const bool already_ours = std::ranges::find(ours, name) != ours.end();
        // A variable that is present but not listed counts as the user's and stays, even with an
        // empty value. A listed one is written again.
        if (!already_ours && std::getenv(name.c_str()) != nullptr) continue;
        ::setenv(name.c_str(), std::string(setting.value).c_str(), 1);
        if (!already_ours) ours.push_back(name);
    }
    std::string list;
    for (const auto& name : ours) list += (list.empty() ? "" : ",") + name;
    if (ours.empty()) {
        ::unsetenv(kAllocatorDefaultsVariable);
    } else {
        ::setenv(kAllocatorDefaultsVariable, list.c_str(), 1);
    }
    return ours;
}

std::vector<std::string> without_allocator_defaults(std::vector<std::string> environment) {
    auto names = allocator_defaults_set();
    names.emplace_back(kAllocatorDefaultsVariable);
    std::erase_if(environment, [&](const std::string& entry) {
        // An entry without "=" counts as a name in full.
        const auto name = std::string_view(entry).substr(0, entry.find('='));
        return std::ranges::find(names, name) != names.end();
    });
    return environment;
}

}  // namespace vq::platform
