/*
 * Checks the built-in grants and the application context against fixed expectations. The first
 * capability test sends commands through a real router with stub handlers, so the outcome depends
 * on the grants and not on any plugin; the second queries the scopes directly. The manifest tests
 * build a context from an empty asset set or examine the icon and the updater key. Several
 * expected numbers mirror the capability lists and must change with them.
 */
#include "app/manifest/manifest.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <array>

#include "framework/ipc/command_router.h"
#include "framework/plugins/opener/opener_plugin.h"
#include "framework/scheme/app_scheme.h"

namespace vq::app::manifest {
namespace {

// Routes one command as if a page in the labelled window had called it, and returns the error
// message, or "<answered>" when no error came. The reply callback writes to a local of this
// function, so the reply has to arrive before it returns.
std::string route_error(const vq::fw::RuntimeAuthority& authority, const std::string& command,
                        const std::string& label) {
    vq::fw::CommandRouter router;
    router.authority = &authority;
    // The stub accepts every plugin command, so an error for one comes from the routing before it.
    router.plugin_call = [](std::string_view, vq::fw::Invocation&, const vq::fw::Responder& responder) {
        responder.resolve(nullptr);
        return true;
    };
    router.app_call = [](vq::fw::Invocation& call, const vq::fw::Responder& responder) {
        if (call.command != "get_app_version") return false;
        responder.resolve("3.3.0");
        return true;
    };
    std::string error = "<answered>";
    vq::fw::Invocation call;
    call.command = command;
    call.window_label = label;
    call.url = "tauri://localhost/";
    router.route(call, vq::fw::Responder(command, [&](vq::fw::Reply reply) {
                     if (auto* failed = std::get_if<vq::fw::ReplyError>(&reply)) error = failed->message;
                 }));
    return error;
}

TEST(Capability, GrantsPluginCommandsToTheApplicationWindowsOnly) {
    const auto authority = build_capability();
    // 126 commands less the nine fs commands the front end never calls.
    EXPECT_EQ(authority.command_count(), 117u);
    // The grouped table gives 85 grants, the window list 32 and the second grants 14. The last add
    // no new command, which is why the command count stays at 117.
    EXPECT_EQ(authority.grant_count(), 131u);
    std::vector<std::string> fs_grants;
    for (const auto& command : authority.commands()) {
        if (command.starts_with("plugin:fs|")) fs_grants.push_back(command);
    }
    EXPECT_EQ(fs_grants, (std::vector<std::string>{"plugin:fs|read_file", "plugin:fs|stat"}));

    EXPECT_EQ(route_error(authority, "plugin:fs|read_file", "main-7"), "<answered>");
    EXPECT_EQ(route_error(authority, "plugin:window|set_title", "main"), "<answered>");
    // An application command has no "plugin:" prefix and is answered even for viewer, a label
    // outside the grant patterns.
    EXPECT_EQ(route_error(authority, "get_app_version", "viewer"), "<answered>");
    for (const auto& command : authority.commands()) {
        ASSERT_EQ(route_error(authority, command, "viewer"), "Command " + command + " not allowed by ACL");
    }
    // The names mix plugins without any grant, such as store, with ungranted commands of granted
    // plugins, such as execute of shell. They are sent from main, so the label cannot be the
    // reason for the refusal.
    for (const char* ungranted :
         {"plugin:store|load", "plugin:log|log", "plugin:deep-link|get_current", "plugin:shell|execute",
          "plugin:fs|exists", "plugin:fs|lstat", "plugin:fs|mkdir", "plugin:fs|open", "plugin:fs|read_dir",
          "plugin:fs|remove", "plugin:fs|rename", "plugin:fs|write", "plugin:fs|write_file"}) {
        EXPECT_EQ(route_error(authority, ungranted, "main"),
                  std::string("Command ") + ungranted + " not allowed by ACL");
    }
}

TEST(Capability, ScopesOfFilesLinksAndFetch) {
    const auto authority = build_capability();
    // No path pattern: the fs commands reach only the files handed over at run time.
    for (const char* command : {"plugin:fs|read_file", "plugin:fs|stat"}) {
        const auto fs_scopes = authority.command_scopes(command, "main");
        // A grant without a scope contributes no entry, and an empty list allows no path.
        EXPECT_TRUE(fs_scopes.empty()) << command;
        EXPECT_FALSE(vq::fw::scope_allows(fs_scopes, "path", "/home/user/.ssh/id_rsa")) << command;
    }

    auto opener = authority.command_scopes("plugin:opener|open_url", "main");
    // open_url has no scope of its own, so the plugin-wide list added here decides.
    opener.push_back(authority.global_scope("opener"));
    EXPECT_FALSE(vq::fw::opener_allows_url(opener, "file:///etc/passwd"));
    for (const char* url : {"mailto:a@b.c", "tel:+31", "http://example.org", "https://example.org/x"}) {
        EXPECT_TRUE(vq::fw::opener_allows_url(opener, url)) << url;
    }

    const auto fetch = authority.command_scopes("plugin:http|fetch", "main");
    // fetch is granted twice, but only the first grant has a scope, so one entry comes back.
    ASSERT_EQ(fetch.size(), 1u);
    EXPECT_EQ(fetch.front()["allow"].size(), 20u);
}

TEST(Manifest, WindowIconIsTheLogo) {
    const auto icon = default_window_icon();
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    const auto pixel = [&](int x, int y) {
        // Four bytes per pixel, row by row: pixel (2, 16) starts at (16 * 32 + 2) * 4 = 2056.
        const auto* at = &icon.rgba[static_cast<std::size_t>((y * 32 + x) * 4)];
        return std::array<int, 4>{at[0], at[1], at[2], at[3]};
    };
    // The logo's rounded square: clear at its corner, its blue at the left edge, and the white
    // sheet inside (the old generic icon was a blue sheet on a clear ground).
    EXPECT_EQ(pixel(0, 0)[3], 0);
    const auto blue = pixel(2, 16);
    EXPECT_NEAR(blue[0], 0x2f, 6);
    EXPECT_NEAR(blue[1], 0x5b, 6);
    EXPECT_NEAR(blue[2], 0xd3, 6);
    EXPECT_EQ(blue[3], 255);
    EXPECT_EQ(pixel(10, 10), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(Manifest, IdentityVersionAndPluginConfiguration) {
    // An empty asset set is enough, since only the version and the updater address can make this
    // fail.
    auto context = build_app_context(EmbeddedAssets{});
    ASSERT_TRUE(context.has_value()) << context.error();
    EXPECT_EQ(context->version, "3.3.0");
    EXPECT_EQ(context->package.version, "3.3.0");
    EXPECT_EQ(context->package.name, "Vasten Quire");
    EXPECT_EQ(context->identifier, "com.vastenquire.desktop");
    EXPECT_EQ(context->default_window_icon.rgba.size(), 4096u);

    const auto& config = context->plugin_config;
    ASSERT_EQ(config.size(), 4u);
    EXPECT_EQ(config.at("deep-link"), nlohmann::json::parse(R"({"desktop":{"schemes":["vastenquire"]}})"));
    EXPECT_EQ(config.at("fs"), nlohmann::json::parse(R"({"requireLiteralLeadingDot":false})"));
    EXPECT_EQ(config.at("shell"), nlohmann::json::parse(R"({"open":true})"));
    EXPECT_EQ(config.at("updater")["windows"]["installMode"], "passive");
    EXPECT_TRUE(config.at("updater")["endpoints"][0].get<std::string>().ends_with(
        "/downloads/vasten-quire/latest.json"));
}

// Only the scanner page's document may evaluate strings (OpenCV.js needs it); every
// other page, its look-alike paths and the scripts it loads keep the strict policy.
TEST(Manifest, StringEvaluationOnlyOnTheScannerPage) {
    auto context = build_app_context(EmbeddedAssets{});
    ASSERT_TRUE(context.has_value()) << context.error();
    struct Case {
        std::string_view path;
        bool evaluates;
    };
    for (const auto& [path, evaluates] :
         {Case{"/mobile-scanner", true}, Case{"/mobile-scanner/", true}, Case{"/", false},
          Case{"/index.html", false}, Case{"/mobile-scannerx", false}, Case{"/mobile-sign", false},
          Case{"/vendor/jscanify/opencv.js", false}}) {
        const std::string& policy = vq::fw::content_security_policy_for(*context, path);
        EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval'"), std::string::npos) << path;
        EXPECT_NE(policy.find("object-src 'none'"), std::string::npos) << path;
        // The opening quote in the search text matters: 'wasm-unsafe-eval' ends in the same
        // letters but has no quote right before unsafe, so it does not count as a match.
        EXPECT_EQ(policy.find("'unsafe-eval'") != std::string::npos, evaluates) << path;
    }
}

TEST(Manifest, UpdaterKeyIsAMinisignPublicKeyFile) {
    ASSERT_EQ(kUpdaterPublicKey.size(), 152u);
    gsize size = 0;
    guchar* decoded = g_base64_decode(std::string(kUpdaterPublicKey).c_str(), &size);
    // Copied with its explicit length before the GLib buffer is freed, because the second decode
    // below overwrites size.
    const std::string file(reinterpret_cast<char*>(decoded), size);
    g_free(decoded);
    ASSERT_EQ(file.size(), 113u);
    const auto newline = file.find('\n');
    EXPECT_EQ(newline, 55u);
    EXPECT_TRUE(file.starts_with("untrusted comment: minisign public key "));
    // The comment line takes bytes 0 to 54 and its newline byte 55, so the key line starts at 56.
    // Its 56 characters end at byte 111, and the final newline is byte 112.
    const std::string key_line = file.substr(56, 56);
    guchar* key = g_base64_decode(key_line.c_str(), &size);
    // 56 Base64 characters without padding give 42 bytes: in minisign's format a 2-byte algorithm
    // tag, an 8-byte key id and a 32-byte Ed25519 key.
    EXPECT_EQ(size, 42u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(key), 2), "Ed");
    g_free(key);
    EXPECT_EQ(file.back(), '\n');
}

}  // namespace
}  // namespace vq::app::manifest
