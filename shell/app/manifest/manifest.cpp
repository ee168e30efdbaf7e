#include "app/manifest/manifest.h"

#include <fmt/format.h>
#include <glib.h>

#include <cstdio>

#include "app/manifest/embedded_assets_table.h"

namespace vq::app::manifest {

std::string scanner_page_policy() {
    std::string policy(kContentSecurityPolicy);
    constexpr std::string_view kScripts = "script-src 'self' 'wasm-unsafe-eval'";
    policy.insert(policy.find(kScripts) + kScripts.size(), " 'unsafe-eval'");
    return policy;
}

EmbeddedAssets embedded_assets() {
    EmbeddedAssets assets{vq_embedded_assets(), {}};
    for (const auto& asset : assets.table.all()) {
        if (asset.path.ends_with(".js") || asset.path.ends_with(".mjs")) {
            assets.csp_hashes.push_back("'sha256-" + std::string(asset.sha256_base64) + "'");
        }
    }
    return assets;
}

std::map<std::string, nlohmann::json, std::less<>> plugin_configuration() {
    return {
        {"deep-link", {{"desktop", {{"schemes", {kDeepLinkScheme}}}}}},
        {"fs", {{"requireLiteralLeadingDot", false}}},
        {"shell", {{"open", true}}},
        {"updater",
         {{"endpoints", {kUpdaterEndpoint}},
          {"pubkey", kUpdaterPublicKey},
          {"windows", {{"installMode", "passive"}}}}},
    };
}

vq::fw::WindowIcon default_window_icon() {
    // A sheet of paper with a folded corner on the product's blue.
    constexpr int kSize = 32;
    vq::fw::WindowIcon icon{kSize, kSize, std::vector<std::uint8_t>(kSize * kSize * 4, 0)};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            auto* pixel = &icon.rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
            const bool on_sheet =
                x >= 6 && x < 26 && y >= 3 && y < 29 && !(x - 19 > y - 3 && x >= 19 && y < 10);
            const bool fold = x >= 19 && x < 26 && y >= 3 && y < 10 && x - 19 <= y - 3;
            const bool line = on_sheet && x >= 10 && x < 22 && (y == 14 || y == 18 || y == 22);
            if (fold) {
                pixel[0] = 0x9c, pixel[1] = 0xc1, pixel[2] = 0xf0, pixel[3] = 0xff;
            } else if (line) {
                pixel[0] = 0xff, pixel[1] = 0xff, pixel[2] = 0xff, pixel[3] = 0xff;
            } else if (on_sheet) {
                pixel[0] = 0x1f, pixel[1] = 0x5f, pixel[2] = 0xbf, pixel[3] = 0xff;
            }
        }
    }
    return icon;
}

std::expected<vq::fw::Context, std::string> build_app_context(EmbeddedAssets assets) {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    char rest = 0;
    if (std::sscanf(std::string(kVersion).c_str(), "%u.%u.%u%c", &major, &minor, &patch, &rest) != 3) {
        return std::unexpected(fmt::format("invalid built-in version {}", kVersion));
    }
    if (GUri* endpoint = g_uri_parse(std::string(kUpdaterEndpoint).c_str(), G_URI_FLAGS_NONE, nullptr)) {
        g_uri_unref(endpoint);
    } else {
        return std::unexpected(fmt::format("invalid built-in updater endpoint {}", kUpdaterEndpoint));
    }
    vq::fw::Context context;
    context.product_name = kProductName;
    context.identifier = kIdentifier;
    context.version = kVersion;
    context.plugin_config = plugin_configuration();
    context.assets = assets.table;
    context.csp_hashes = std::move(assets.csp_hashes);
    context.package = {std::string(kProductName), std::string(kVersion), std::string(kAuthors),
                       std::string(kDescription), std::string(kPackageName)};
    context.authority = build_capability();
    context.default_window_icon = default_window_icon();
    context.content_security_policy = kContentSecurityPolicy;
    context.page_policies = {{std::string(kScannerPagePath), scanner_page_policy()}};
    return context;
}

}  // namespace vq::app::manifest
