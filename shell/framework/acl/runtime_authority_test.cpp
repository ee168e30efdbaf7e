/*
 * Checks which commands a window may call and which addresses may be opened. Window labels and
 * scope entries both use star patterns, so plain glob matching is tested first. The scope tests
 * pass allow and deny entries to the opener check and grants to a RuntimeAuthority; the last tests
 * cover the shell's own address check and the rewriting of mail links. Each test builds its own
 * data, so their order does not matter.
 */
#include "framework/acl/runtime_authority.h"

#include <gtest/gtest.h>

#include "framework/plugins/opener/opener_plugin.h"
#include "framework/plugins/shell/shell_plugin.h"

namespace vq::fw {
namespace {

TEST(Glob, MatchesLabelsPathsAndUrls) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    for (const auto& c :
         {Case{"main", "main", true}, Case{"main", "main-2", false}, Case{"main-*", "main-2", true},
          Case{"main-*", "main-", true}, Case{"main-*", "viewer", false},
          Case{"**", "/home/u/.config/x.pdf", true}, Case{"**", "/tmp/.hidden", true},
          Case{"https://*", "https://example.org/a/b?c", true},
          Case{"http://*", "https://example.org", false}}) {
        EXPECT_EQ(glob_match(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
    }
}

TEST(Scopes, AllowAndDenyEntries) {
    const std::vector<nlohmann::json> scopes{
        {{"allow",
          {{{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}}}},
        {{"deny", {{{"url", "https://blocked.example/*"}}}}}};
    for (const char* url : {"mailto:a@b.c", "tel:+123", "http://x.org", "https://x.org/p"}) {
        EXPECT_TRUE(opener_allows_url(scopes, url)) << url;
    }
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://blocked.example/x"}) {
        EXPECT_FALSE(opener_allows_url(scopes, url)) << url;
    }
    // An empty list of scopes allows nothing.
    EXPECT_FALSE(opener_allows_url({}, "https://x.org"));
}

TEST(Scopes, GrantsAreCountedAndScopedPerWindow) {
    RuntimeAuthority authority;
    authority.grant("plugin:fs|read_file", Grant{{"main", "main-*"}, {{"allow", {{{"path", "**"}}}}}});
    // Same command key, so this makes 2 grants for 1 command. The null scope lets "other" call the
    // command while adding no entry to command_scopes.
    authority.grant("plugin:fs|read_file", Grant{{"other"}, nullptr});
    EXPECT_EQ(authority.command_count(), 1u);
    EXPECT_EQ(authority.grant_count(), 2u);
    EXPECT_EQ(authority.command_scopes("plugin:fs|read_file", "main-3").size(), 1u);
    EXPECT_TRUE(authority.command_scopes("plugin:fs|read_file", "other").empty());
    EXPECT_TRUE(authority.is_allowed("plugin:fs|read_file", "other"));
    EXPECT_FALSE(authority.is_allowed("plugin:fs|read_file", "viewer"));
    EXPECT_TRUE(authority.global_scope("opener").is_null());
}

TEST(ShellOpen, OnlyWebMailAndPhoneAddresses) {
    for (const char* ok :
         {"https://example.org", "http://localhost:8080/x", "mailto:me@example.org", "tel:123"}) {
        EXPECT_TRUE(shell_may_open(ok)) << ok;
    }
    for (const char* refused :
         {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "https://", "ftp://x"}) {
        EXPECT_FALSE(shell_may_open(refused)) << refused;
    }
}

TEST(ShellOpen, MailAddressesLoseTheFilesTheyWouldAttach) {
    // Only parameter names count, percent-decoded and in either case: %61ttach is removed, while
    // subject=attach%3Dx stays because the word is in the value. If no parameter is left, the
    // question mark goes too.
    const std::pair<const char*, const char*> cases[] = {
        {"mailto:a@b.org?subject=Hi&attach=/home/u/.ssh/id_rsa", "mailto:a@b.org?subject=Hi"},
        {"mailto:a@b.org?Attachment=%2Fetc%2Fpasswd&body=x", "mailto:a@b.org?body=x"},
        {"mailto:a@b.org?%61ttach=x&attach=y", "mailto:a@b.org"},
        {"MAILTO:a@b.org?cc=c@d.org&ATTACH=file:///x&bcc=e@f.org", "MAILTO:a@b.org?cc=c@d.org&bcc=e@f.org"},
        {"mailto:a@b.org?subject=attach%3Dx", "mailto:a@b.org?subject=attach%3Dx"},
        {"mailto:a@b.org", "mailto:a@b.org"},
        {"https://example.org/?attach=x", "https://example.org/?attach=x"},
    };
    for (const auto& [address, opened] : cases) EXPECT_EQ(without_mail_attachments(address), opened) << address;
}

}  // namespace
}  // namespace vq::fw
