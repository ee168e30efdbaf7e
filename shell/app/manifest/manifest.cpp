/*
 * Turns the built-in constants, the embedded front end and the rendered icon into the context the
 * application starts from. build_app_context() checks the version and the updater address first,
 * then gathers plugin settings, capability, icon and policies. The caller passes the assets in, so
 * a context can also be built from an empty set.
 */
#include "app/manifest/manifest.h"

#include <fmt/format.h>
#include <glib.h>

#include <cstdio>

#include "app/manifest/embedded_assets_table.h"
#include "window_icon_pixels.h"

namespace vq::app::manifest {

std::string scanner_page_policy() {
    std::string policy(kContentSecurityPolicy);
    constexpr std::string_view kScripts = "script-src 'self' 'wasm-unsafe-eval'";
    // The search text must match the shared policy character for character, because a miss would
    // make the computed position wrap around. The result reads script-src 'self'
    // 'wasm-unsafe-eval' 'unsafe-eval'.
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

// Braces around one value make a JSON array here, and braces around a key and value pair make an
// object, so endpoints is a list of one address.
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
    // The logo the front end shows, rendered from its SVG when the binary was built.
    return {kWindowIconSize, kWindowIconSize,
            std::vector<std::uint8_t>(kWindowIconRgba.begin(), kWindowIconRgba.end())};
}

std::expected<vq::fw::Context, std::string> build_app_context(EmbeddedAssets assets) {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    char rest = 0;
    // The trailing %c catches anything after the patch number: 3.3.0 fills three fields and
    // passes, while 3.3.0-beta fills four and 3.3 only two, and both fail.
    if (std::sscanf(std::string(kVersion).c_str(), "%u.%u.%u%c", &major, &minor, &patch, &rest) != 3) {
        return std::unexpected(fmt::format("invalid built-in version {}", kVersion));
    }
    // Only the syntax is checked, so the parsed URI is released at once.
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
