/*
 * Covers deep links from recognition to desktop registration: which texts count as links, how the
 * current list changes on delivery, and what is written to the desktop files. Generated files are
 * read back with GLib's own key-file and shell parsers, so the checks rest on how a reader sees
 * them. The registration tests write to a temporary folder passed in as paths, away from the
 * user's real associations.
 */
#include "framework/plugins/deep_link/deep_link.h"

#include <glib.h>
#include <gtest/gtest.h>

#include "framework/plugins/deep_link/deep_link_url.h"
#include "test_support.h"

namespace vq::fw::deep_link {
namespace {

const std::vector<std::string> kSchemes{"vastenquire"};

TEST(DeepLinkUrl, OnlyAbsoluteUrlsOfConfiguredSchemesAreDeepLinks) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    // The second case shows that the scheme is matched without letter case and comes back
    // lower-cased. "vastenquire-other" shows that the whole scheme has to match, not just its
    // beginning, and the first case that %20 stays as written.
    const Case cases[] = {
        {"vastenquire://open/file?name=a%20b.pdf", "vastenquire://open/file?name=a%20b.pdf"},
        {"VastenQuire://auth/callback?code=1", "vastenquire://auth/callback?code=1"},
        {"vastenquire:plain", "vastenquire:plain"},
        {"https://example.com/x", std::nullopt},
        {"vastenquire-other://x", std::nullopt},
        {"/home/u/a.pdf", std::nullopt},
        {"report.pdf", std::nullopt},
        {"--flag", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_deep_link(c.text, kSchemes), c.expected) << c.text;
}

TEST(DeepLinkPlugin, LaunchDeepLinksAreTheCurrentUrlsAndDeliveryReplacesAndEmitsThem) {
    std::vector<std::pair<std::string, std::string>> emitted;
    // The first argument stands where the program path would be, so it is skipped although it is
    // itself a deep link.
    DeepLinkPlugin plugin(
        kSchemes, {"vastenquire://first", "a.pdf", "vastenquire://open?x=1"},
        [&](std::string_view event, const std::string& payload) { emitted.emplace_back(event, payload); });
    EXPECT_EQ(plugin.current_urls(), (std::vector<std::string>{"vastenquire://open?x=1"}))
        << "the program path is not an argument";

    plugin.deliver({"vastenquire://next"});
    EXPECT_EQ(plugin.current_urls(), (std::vector<std::string>{"vastenquire://next"}));
    ASSERT_EQ(emitted.size(), 1U);
    EXPECT_EQ(emitted[0].first, "deep-link://new-url");
    // The payload is an array even for a single URL.
    EXPECT_EQ(emitted[0].second, R"(["vastenquire://next"])");

    // A null emitter is allowed. With no link among the arguments the list is empty, which
    // current_urls reports as nullopt.
    DeepLinkPlugin plain(kSchemes, {"/opt/vq/vasten-quire", "a.pdf"}, nullptr);
    EXPECT_FALSE(plain.current_urls());
}

// Undoes the escaping layers of the Exec line in the opposite order to how they were added, then
// expects the original path. The third program holds each character that needs special care, along
// with spaces.
TEST(SchemeRegistration, ExecLineNamesTheProgramExactlyWhateverItsCharacters) {
    const char* programs[] = {"/opt/vq/vasten-quire", "/opt/Vasten Quire/vasten-quire",
                              "/opt/odd \"q\" $HOME `x` back\\slash 100%/vq"};
    for (const char* program : programs) {
        const auto entry = handler_desktop_entry(program, kSchemes);
        ASSERT_TRUE(entry) << entry.error();
        GKeyFile* file = g_key_file_new();
        ASSERT_TRUE(g_key_file_load_from_data(file, entry->c_str(), entry->size(), G_KEY_FILE_NONE, nullptr));
        // Reading the value as a string removes the key file's own layer, turning each doubled
        // backslash back into one.
        gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
        ASSERT_NE(exec, nullptr);
        std::string command(exec);
        g_free(exec);
        g_key_file_unref(file);
        ASSERT_TRUE(command.ends_with(" %u")) << command;
        // Removes the three characters of " %u", the field code that stands for the URL, so that
        // only the quoted program is left.
        command.resize(command.size() - 3);
        // Turns each %% back into %. The search resumes one past the kept %, so it is not paired
        // with the next one: "%%%%" becomes "%%", not "%".
        for (auto at = command.find("%%"); at != std::string::npos; at = command.find("%%", at + 1)) {
            command.erase(at, 1);
        }
        gchar** argv = nullptr;
        // Takes off the last layer, the quotes and the backslashes inside them. A path with spaces
        // must still come out as a single argument.
        ASSERT_TRUE(g_shell_parse_argv(command.c_str(), nullptr, &argv, nullptr)) << command;
        EXPECT_EQ(g_strv_length(argv), 1U);
        EXPECT_STREQ(argv[0], program);
        g_strfreev(argv);
    }
    EXPECT_FALSE(desktop_exec_argument("/opt/line\nbreak"));
}

TEST(SchemeRegistration, WritesHandlerEntryAndDefaultKeepingOtherAssociations) {
    vq::testing::TempDir dir;
    const RegistrationPaths paths{dir.path() / "data" / "applications",
                                  dir.path() / "config" / "mimeapps.list"};
    // Starts with a comment, an unrelated default and another handler for the same scheme, none of
    // which may be lost.
    vq::testing::write_text_file(paths.mimeapps_list,
                                 "# mine\n[Default Applications]\napplication/pdf=evince.desktop\n"
                                 "[Added Associations]\nx-scheme-handler/vastenquire=other.desktop;\n");
    DeepLinkPlugin plugin(kSchemes, {}, nullptr);
    ASSERT_TRUE(plugin.register_all("/opt/vq/vasten-quire", paths));
    // The second run finds its own entry already listed; the association check further down would
    // show it if it were added twice.
    ASSERT_TRUE(plugin.register_all("/opt/vq/vasten-quire", paths)) << "registering again is harmless";

    const std::string entry = vq::testing::read_text_file(paths.applications_dir / kHandlerDesktopId);
    EXPECT_NE(entry.find("MimeType=x-scheme-handler/vastenquire;\n"), std::string::npos);
    EXPECT_NE(entry.find("Exec=\"/opt/vq/vasten-quire\" %u\n"), std::string::npos);

    GKeyFile* mimeapps = g_key_file_new();
    ASSERT_TRUE(
        g_key_file_load_from_file(mimeapps, paths.mimeapps_list.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr));
    // Fetches the raw text of a value, so a list comes back with its semicolons; a missing key
    // gives an empty string.
    auto value = [&](const char* group, const char* key) {
        gchar* text = g_key_file_get_value(mimeapps, group, key, nullptr);
        std::string result = text != nullptr ? text : "";
        g_free(text);
        return result;
    };
    EXPECT_EQ(value("Default Applications", "x-scheme-handler/vastenquire"), kHandlerDesktopId);
    EXPECT_EQ(value("Default Applications", "application/pdf"), "evince.desktop");
    // The new handler goes first and the earlier one stays behind it.
    EXPECT_EQ(value("Added Associations", "x-scheme-handler/vastenquire"),
              std::string(kHandlerDesktopId) + ";other.desktop;");
    g_key_file_unref(mimeapps);
    EXPECT_NE(vq::testing::read_text_file(paths.mimeapps_list).find("# mine"), std::string::npos);
}

TEST(SchemeRegistration, UnreadableMimeappsListIsLeftAlone) {
    vq::testing::TempDir dir;
    const RegistrationPaths paths{dir.path() / "applications", dir.path() / "mimeapps.list"};
    // The text is neither a group header nor a key=value pair, so loading fails with a parse
    // error. That differs from a missing file, which registration accepts.
    vq::testing::write_text_file(paths.mimeapps_list, "this is [not a key file\n");
    EXPECT_FALSE(register_schemes(kSchemes, "/opt/vq/vasten-quire", paths));
    EXPECT_EQ(vq::testing::read_text_file(paths.mimeapps_list), "this is [not a key file\n");
}

}  // namespace
}  // namespace vq::fw::deep_link
