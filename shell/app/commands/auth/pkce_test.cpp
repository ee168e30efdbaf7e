/*
 * Checks the PKCE helpers against fixed vectors and against properties that must hold for any
 * input. Verifiers are random, so their length, alphabet and variety are tested instead of exact
 * values.
 */
#include "app/commands/auth/pkce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace vq::app::commands::auth {
namespace {

TEST(PkceChallenge, MatchesTheRfc7636AppendixBVector) {
    EXPECT_EQ(pkce_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(PkceChallenge, IsFortyThreeUrlSafeCharactersForAnyVerifier) {
    for (std::string verifier :
         {std::string(), std::string("a"), std::string(128, 'Z'), std::string("\xC3\xA9\0x", 4)}) {
        std::string challenge = pkce_challenge(verifier);
        EXPECT_EQ(challenge.size(), 43u);
        EXPECT_TRUE(std::ranges::all_of(challenge, [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        })) << challenge;
        // The same verifier must give the same challenge again.
        EXPECT_EQ(challenge, pkce_challenge(verifier));
    }
    // The digest of empty input is a fixed value, so an empty verifier is hashed like any other.
    EXPECT_EQ(pkce_challenge(""), "47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU");
}

TEST(CodeVerifier, Has128AlphanumericCharactersAndDiffersEachTime) {
    std::set<std::string> seen;
    std::set<char> characters;
    for (int i = 0; i < 20; ++i) {
        auto verifier = make_code_verifier();
        ASSERT_TRUE(verifier.has_value());
        EXPECT_EQ(verifier->size(), 128u);
        for (char c : *verifier) {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
            characters.insert(c);
        }
        seen.insert(*verifier);
    }
    // A repeated verifier would make the set smaller than 20.
    EXPECT_EQ(seen.size(), 20u);
    // 2560 draws from 62 characters: a generator stuck on part of the alphabet shows here.
    EXPECT_EQ(characters.size(), 62u);
}

TEST(PercentEncode, KeepsUnreservedAndEncodesEveryOtherByte) {
    struct Case {
        std::string text;
        std::string encoded;
    };
    // A space becomes %20 and not a plus, and a two-byte UTF-8 character becomes two escapes.
    for (const Case& c : std::vector<Case>{
             {"AZaz09-._~", "AZaz09-._~"},
             {"http://127.0.0.1:4321/callback", "http%3A%2F%2F127.0.0.1%3A4321%2Fcallback"},
             {"a b&c=d+e", "a%20b%26c%3Dd%2Be"},
             {"\xC3\xA9", "%C3%A9"},
             {"", ""},
         }) {
        EXPECT_EQ(percent_encode(c.text), c.encoded) << c.text;
    }
}

}  // namespace
}  // namespace vq::app::commands::auth
