/*
 * Checks signature verification and key parsing, mostly against output of the minisign command
 * line tool. The fixture makes two key pairs and a payload file in a temporary folder; a test
 * signs that file and hands the signature text to verify_minisign with the payload from memory.
 * The fixture's tests are skipped where the tool is absent, while the malformed-key test needs no
 * tool.
 */
#include "framework/updater/minisign.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdlib>

#include "test_support.h"

namespace vq::fw {
namespace {

using vq::testing::read_text_file;
using vq::testing::TempDir;
using vq::testing::write_text_file;

// Keys and signatures are made by the minisign tool itself, fresh for each run.
class Minisign : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v minisign >/dev/null 2>&1") != 0) GTEST_SKIP() << "minisign is not installed";
        make_key("a");
        make_key("b");
        write_text_file(temp.path() / "update.tar.gz", payload);
    }
    void make_key(const std::string& name) {
        // -W makes a key without a password, so no prompt holds up the run.
        std::string command = "minisign -G -W -f -p '" + (temp.path() / (name + ".pub")).string() + "' -s '" +
                              (temp.path() / (name + ".key")).string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // The legacy flag asks for the plain "Ed" form through -l. Each call writes to the same
    // signature file, so callers work with the returned text.
    std::string sign(const std::string& key, bool legacy) {
        auto sig = temp.path() / "update.tar.gz.minisig";
        std::string command = "minisign -S " + std::string(legacy ? "-l " : "") + "-s '" +
                              (temp.path() / (key + ".key")).string() + "' -m '" +
                              (temp.path() / "update.tar.gz").string() + "' -x '" + sig.string() +
                              "' -t 'vasten quire 3.4.0' >/dev/null 2>&1";
        // ASSERT_EQ would not compile here, as it needs a function that returns void.
        EXPECT_EQ(std::system(command.c_str()), 0);
        return read_text_file(sig);
    }
    MinisignPublicKey key(const std::string& name) {
        return MinisignPublicKey::parse(read_text_file(temp.path() / (name + ".pub"))).value();
    }
    // The span is only a view, so the string passed in must outlive it.
    std::span<const std::uint8_t> bytes(const std::string& text) {
        return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    }

    TempDir temp;
    // The explicit length keeps the bytes after \x00; without it the string would end after 15
    // characters.
    std::string payload = std::string("update archive \x00\x01\xff bytes", 25);
};

TEST_F(Minisign, AcceptsPlainAndPrehashedSignaturesInBothEncodings) {
    for (bool legacy : {true, false}) {
        std::string signature = sign("a", legacy);
        EXPECT_TRUE(verify_minisign(key("a"), bytes(payload), signature).has_value()) << legacy;
        // Update manifests carry the signature file base64-encoded.
        std::string encoded(4 * ((signature.size() + 2) / 3), '\0');
        // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator.
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                        reinterpret_cast<const unsigned char*>(signature.data()), static_cast<int>(signature.size()));
        EXPECT_TRUE(verify_minisign(key("a"), bytes(payload), encoded).has_value()) << legacy;
    }
}

TEST_F(Minisign, RefusesTamperedDataSignaturesAndForeignKeys) {
    std::string signature = sign("a", false);
    std::string tampered = payload;
    tampered[3] ^= 1;
    EXPECT_FALSE(verify_minisign(key("a"), bytes(tampered), signature).has_value());
    EXPECT_FALSE(verify_minisign(key("b"), bytes(payload), signature).has_value());

    std::string forged_comment = signature;
    // Both texts have 12 characters and the data signature stays intact, so it is the global
    // signature that exposes the change.
    forged_comment.replace(forged_comment.find("vasten quire"), 12, "evil quire!!");
    EXPECT_FALSE(verify_minisign(key("a"), bytes(payload), forged_comment).has_value());
    EXPECT_FALSE(verify_minisign(key("a"), bytes(payload), "garbage").has_value());
    EXPECT_FALSE(verify_minisign(key("a"), bytes(payload), "").has_value());
}

TEST(MinisignPublicKey, RefusesMalformedKeys) {
    // In turn: no line at all, 3 characters where base64 needs a multiple of 4, and a key line of
    // 10 once its space is dropped.
    for (const char* text : {"", "RWQ", "untrusted comment: x\nnot base64!"}) {
        EXPECT_FALSE(MinisignPublicKey::parse(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace vq::fw
