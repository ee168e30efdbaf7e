/*
 * Exercises the libsecret-backed store against a real Secret Service on the session bus, so the
 * tests skip where no bus address is set. Each test writes, reads and deletes through the
 * fixture's store under one entry, and deletes that entry before it ends. The round trip is also
 * checked from outside, by running secret-tool with the same attributes.
 */
#include "platform/credential_store/secret_service_store.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vq::platform {
namespace {

std::string secret_tool_lookup(const CredentialEntry& entry) {
    std::string command = "secret-tool lookup service '" + entry.service + "' user '" + entry.user + "' 2>/dev/null";
    // The deleter closes the pipe and waits for the child; if popen fails, the loop is skipped and
    // the result is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    std::array<char, 256> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) out += buffer.data();
    return out;
}

class SecretService : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
            GTEST_SKIP() << "no session bus: run the suite through testing/session/with-keyring.sh";
        }
    }
    SecretServiceStore store;
    // The process id keeps the items of concurrent test runs apart in a shared keyring.
    CredentialEntry entry{"vasten-quire-test", "entry-" + std::to_string(::getpid())};
};

TEST_F(SecretService, RoundTripIsVisibleToOtherTools) {
    ASSERT_TRUE(store.write_secret(entry, "tökén 1").has_value());
    EXPECT_EQ(store.read_secret(entry).value(), "tökén 1");
    EXPECT_EQ(secret_tool_lookup(entry), "tökén 1");
    ASSERT_TRUE(store.write_secret(entry, "replaced").has_value());
    EXPECT_EQ(store.read_secret(entry).value(), "replaced");
    ASSERT_TRUE(store.delete_secret(entry).has_value());
    EXPECT_EQ(store.read_secret(entry).error().kind, CredentialError::Kind::not_found);
    EXPECT_EQ(store.delete_secret(entry).error().kind, CredentialError::Kind::not_found);
}

TEST_F(SecretService, EmptySecretAndTheLengthLimit) {
    ASSERT_TRUE(store.write_secret(entry, "").has_value());
    EXPECT_EQ(store.read_secret(entry).value(), "");
    std::string limit(kMaxSecretUtf16Units, 'x');
    EXPECT_TRUE(store.write_secret(entry, limit).has_value());
    EXPECT_EQ(store.write_secret(entry, limit + "x").error().kind, CredentialError::Kind::too_long);
    // A character outside the basic plane takes two UTF-16 units.
    std::string astral = std::string(kMaxSecretUtf16Units - 1, 'x') + "\xF0\x9F\x98\x80";
    // One ASCII unit short of the limit plus two for the surrogate pair is one over.
    EXPECT_EQ(store.write_secret(entry, astral).error().kind, CredentialError::Kind::too_long);
    // The rejected writes must leave the previously stored secret in place.
    EXPECT_EQ(store.read_secret(entry).value(), limit);
    (void)store.delete_secret(entry);
}

}  // namespace
}  // namespace vq::platform
