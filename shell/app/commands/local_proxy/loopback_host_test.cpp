#include "app/commands/local_proxy/loopback_host.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include "app/commands/local_proxy/field_rules.h"

namespace vq::app::commands::local_proxy {
namespace {

TEST(LoopbackHost, AcceptsLocalhost127BlockAndIpv6LoopbackOnly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"http://127.0.0.1:8080/api", true},
        {"http://127.0.0.2/", true},
        {"https://127.255.255.254/", true},
        {"http://127.1/", true},       // short form of 127.0.0.1
        {"http://2130706433/", true},  // numeric form of 127.0.0.1
        {"http://0x7f.0.0.9/", true},  // hexadecimal first octet
        {"http://localhost/", true},
        {"http://LOCALHOST:1/", true},
        {"http://LocalHost/", true},
        {"http://[::1]:9/", true},
        {"http://[0:0:0:0:0:0:0:1]/", true},
        {"http://user:pw@127.0.0.1/", true},
        {"http://localhost./", false},
        {"http://localhost.localdomain/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://192.168.1.10/", false},
        {"http://126.255.255.255/", false},
        {"http://128.0.0.1/", false},
        {"http://0.0.0.0/", false},
        {"http://[::]/", false},
        {"http://[::2]/", false},
        {"http://[::ffff:127.0.0.1]/", false},
        {"file:///etc/passwd", false},
    };
    for (const auto& [text, expected] : cases) {
        auto url = ParsedUrl::parse(text);
        ASSERT_TRUE(url.has_value()) << text << ": " << url.error();
        EXPECT_EQ(is_loopback_host(*url), expected) << text;
    }
}

// An IPv4 or IPv6 address text as the socket address a resolver would hand over.
sockaddr_storage socket_address(const std::string& text) {
    sockaddr_storage storage{};
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, text.c_str(), &ipv4->sin_addr) == 1) {
        ipv4->sin_family = AF_INET;
    } else if (inet_pton(AF_INET6, text.c_str(), &ipv6->sin6_addr) == 1) {
        ipv6->sin6_family = AF_INET6;
    } else {
        storage.ss_family = AF_UNIX;
    }
    return storage;
}

TEST(LoopbackHost, SocketAddressGuard) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"127.0.0.1", true},        {"127.255.0.9", true},
        {"126.0.0.1", false},       {"192.168.1.10", false},
        {"0.0.0.0", false},         {"::1", true},
        {"::ffff:127.0.0.2", true}, {"::", false},
        {"::ffff:10.0.0.1", false}, {"fe80::1", false},
        {"not an address", false},  // a family other than IP
    };
    for (const auto& [text, expected] : cases) {
        auto address = socket_address(text);
        EXPECT_EQ(is_loopback_address(reinterpret_cast<const sockaddr*>(&address)), expected) << text;
    }
}

TEST(LoopbackHost, UrlParserErrors) {
    for (const char* relative : {"/api/v1/x", "127.0.0.1/x", ""}) {
        auto url = ParsedUrl::parse(relative);
        ASSERT_FALSE(url.has_value()) << relative;
        EXPECT_EQ(url.error(), "relative URL without a base") << relative;
    }
    for (const auto& broken :
         std::vector<std::string>{"http://127.0.0.1:99999/", std::string("http://127.0.0.1\0.x/", 20)}) {
        auto url = ParsedUrl::parse(broken);
        ASSERT_FALSE(url.has_value()) << broken;
        EXPECT_FALSE(url.error().empty());
    }
}

TEST(FieldRules, TokensAndHeaderValues) {
    for (const char* token : {"GET", "get", "M-SEARCH", "x!#$%&'*+.^_`|~9"})
        EXPECT_TRUE(is_http_token(token)) << token;
    for (const char* bad : {"", "GE T", "a:b", "x\r", "(x)", "caf\xc3\xa9"})
        EXPECT_FALSE(is_http_token(bad)) << bad;

    EXPECT_TRUE(is_sendable_header_value("a\tb ~ caf\xc3\xa9"));
    EXPECT_TRUE(is_sendable_header_value(""));
    for (const auto& bad :
         std::vector<std::string>{"a\nb", "a\rb", std::string("a\0b", 3), "a\x7f", "\x1f"}) {
        EXPECT_FALSE(is_sendable_header_value(bad));
    }
    EXPECT_TRUE(is_relayable_header_value(R"(attachment; filename="a=b;c.pdf")"));
    EXPECT_TRUE(is_relayable_header_value("\t ~"));
    EXPECT_FALSE(is_relayable_header_value("caf\xc3\xa9.pdf"));
    EXPECT_FALSE(is_relayable_header_value("a\x7f"));
}

}  // namespace
}  // namespace vq::app::commands::local_proxy
