#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "framework/acl/runtime_authority.h"
#include "framework/assets/embedded_asset.h"

namespace vq::fw {

struct PackageInfo {
    std::string name;
    std::string version;
    std::string authors;
    std::string description;
    std::string crate_name;
};

// Pixels of an icon: RGBA, four bytes a pixel, rows top to bottom.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Everything the application is built from, fixed at build time.
struct Context {
    std::string product_name;
    std::string identifier;
    std::string version;
    PackageInfo package;
    std::map<std::string, nlohmann::json, std::less<>> plugin_config;
    RuntimeAuthority authority;
    WindowIcon default_window_icon;
    AssetTable assets;
    std::vector<std::string> csp_hashes;
    // Sent as the Content-Security-Policy of every answer of the application's
    // scheme; none when empty.
    std::string content_security_policy;
    // Pages that need a policy of their own, by the path their document is opened
    // at (the path itself or anything below it); the first match wins.
    std::vector<std::pair<std::string, std::string>> page_policies;
    // The framework's per-application data folder: web data, store files, window state.
    std::filesystem::path data_dir;
};

}  // namespace vq::fw
