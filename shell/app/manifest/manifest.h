#pragma once

#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/acl/runtime_authority.h"
#include "framework/app/context.h"
#include "framework/assets/embedded_asset.h"

namespace vq::app::manifest {

inline constexpr std::string_view kProductName = "Vasten Quire";
inline constexpr std::string_view kMainBinaryName = "vasten-quire";
inline constexpr std::string_view kVersion = "3.3.0";
inline constexpr std::string_view kIdentifier = "com.vastenquire.desktop";
inline constexpr std::string_view kPackageName = "vasten-quire";
inline constexpr std::string_view kAuthors = "Vasten Quire";
inline constexpr std::string_view kDescription = "Vasten Quire desktop application";
inline constexpr std::string_view kDeepLinkScheme = "vastenquire";
inline constexpr std::string_view kUpdaterEndpoint =
    "https://vastenquire.com/downloads/vasten-quire/latest.json";
// Base64 of the minisign public-key file that every downloaded update is checked against.
inline constexpr std::string_view kUpdaterPublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgNEE4NzU0MEM0OUYzRDJFNQpSV1RsMHZOSkRGU0hTZzNkMVZDbEVx"
    "TnU1"
    "cytOMkRJVDR5RU5MV0tSUGEyemErQ0luZFR3TFNtbwo=";

// The content-security policy of everything the application's scheme serves. Scripts and
// workers come from the application's own origin only (workers also from the
// blob: addresses its own scripts make), WebAssembly may compile, and no inline
// script or eval runs. Inline styles stay allowed: the component library writes
// its theme into <style> elements. Fetches reach the application and the local
// processing server, which listens on the loopback address at a port chosen when
// it starts; frames hold only what the application builds itself: its own pages,
// and the data: addresses its downloads are handed over through.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; "
    "script-src 'self' 'wasm-unsafe-eval'; "
    "worker-src 'self' blob:; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; "
    "font-src 'self' data:; "
    "media-src 'self' data: blob:; "
    "connect-src 'self' http://127.0.0.1:* data: blob:; "
    "frame-src 'self' data:; "
    "object-src 'none'; "
    "base-uri 'self'; "
    "form-action 'none'";

// The phone scanner page runs OpenCV.js, whose WebAssembly bindings are made with
// `new Function`; that page alone may evaluate strings. Its scripts are the pinned
// copies in the embedded build and it takes no other input as code.
inline constexpr std::string_view kScannerPagePath = "/mobile-scanner";

// The application's policy with string evaluation allowed, for the scanner page only.
[[nodiscard]] std::string scanner_page_policy();

// Window label patterns every grant of the capability allows.
inline const std::vector<std::string> kWindowPatterns{"main", "main-*"};

// The embedded front end as the build made it: the asset table and the
// content-security hashes of its scripts ("'sha256-<base64>'").
struct EmbeddedAssets {
    vq::fw::AssetTable table;
    std::vector<std::string> csp_hashes;
};

// The built-in asset table with the hash list derived from it.
[[nodiscard]] EmbeddedAssets embedded_assets();

// The resolved capability: which plugin commands the application's windows may call, with their scopes.
[[nodiscard]] vq::fw::RuntimeAuthority build_capability();

// Each plugin's configuration, keyed by plugin name.
[[nodiscard]] std::map<std::string, nlohmann::json, std::less<>> plugin_configuration();

// The 32 x 32 default window icon: the application's logo.
[[nodiscard]] vq::fw::WindowIcon default_window_icon();

// The application context: identity, package information, plugin configuration,
// capability, icon and assets. The data folder is left for the caller to set.
// Fails only on malformed built-in values (version, updater endpoint).
[[nodiscard]] std::expected<vq::fw::Context, std::string> build_app_context(EmbeddedAssets assets);

}  // namespace vq::app::manifest
