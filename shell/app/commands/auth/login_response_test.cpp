/*
 * Checks both sign-in answer parsers on literal JSON bodies, with no server involved. For each
 * parser one table test covers accepted bodies and another refused ones, and the refused ones
 * share a list of documents that are broken whatever the schema. Errors are matched by a fragment
 * of their text, so the wording around that fragment may change freely. The hosted parser has two
 * more tests, for skipped members and for the line given in an error.
 */
#include "app/commands/auth/login_response.h"

#include <gtest/gtest.h>

namespace vq::app::commands::auth {
namespace {

struct RefusedBody {
    std::string body;
    std::string error_part;  // text the error must contain
};

// Documents refused alike by both readers: not JSON, or not one JSON document.
const std::vector<RefusedBody> kRefusedByBoth = {
    {"", "EOF"},
    {" \t\r\n", "EOF"},
    {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
    {"{\"a\":1,}", "malformed"},
    {"{\"a\":[1,]}", "malformed"},
    {"{\"a\":'q'}", "malformed"},
    {"{\"a\":1 /*c*/}", "malformed"},
    {"{\"a\":nul}", "malformed"},
    {"{\"a\":\"\x01\"}", "malformed"},
    {"{\"a\":\"\\q\"}", "malformed"},
    {"{\"a\xFF\":1}", "malformed"},
};

// Runs a parser over bodies it must refuse. The parser is a template parameter because the two
// return different result types. A failed ASSERT returns from this helper only, so the calling
// test goes on with its next list.
template <typename Parse>
void expect_refused(Parse parse, const std::vector<RefusedBody>& cases) {
    for (const RefusedBody& c : cases) {
        auto result = parse(c.body);
        ASSERT_FALSE(result.has_value()) << c.body;
        // The body and the actual error are printed on failure, since the loop gives no other hint
        // which case broke.
        EXPECT_NE(result.error().find(c.error_part), std::string::npos)
            << c.body << " gave: " << result.error();
    }
}

// The body is full of decoys: an unknown member that appears twice, a "user" inside an array, an
// "access_token" of the wrong type under "identities" and a null "user" under "extra". Only
// members at their proper level may count, and unknown ones may repeat. The blanks and line break
// around the document must be accepted as well.
TEST(SupabaseLoginResponse, ReadsTheFourValuesAndSkipsEverythingElse) {
    auto read = parse_supabase_login_response(
        R"( {"access_token":"at","token_type":"bearer","expires_in":3600,"refresh_token":"rt","x":1,"x":[{"user":5}],)"
        R"("user":{"id":"u1","email":"e@x.org","aud":true,"user_metadata":{"full_name":"Full Name","n":[1,{"a":[true,null]}]},)"
        R"("identities":[{"access_token":7}]},"extra":{"user":null}} )"
        "\n");
    // A failed read has to end the test here, because the checks below dereference the result.
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read->access_token, "at");
    EXPECT_EQ(read->refresh_token, "rt");
    EXPECT_EQ(read->user.email, "e@x.org");
    ASSERT_TRUE(read->user.user_metadata.has_value());
    EXPECT_EQ(read->user.user_metadata->full_name, "Full Name");
}

// Separates the states a value can have. An absent or null text gives nullopt and "" stays an
// empty string; likewise null metadata gives no metadata, while {} gives metadata without a name.
TEST(SupabaseLoginResponse, AbsentNullAndEmptyValues) {
    struct Case {
        std::string body;
        std::optional<std::string> refresh_token;
        std::optional<std::string> email;
        // Kept apart from full_name because a missing name alone does not tell whether the
        // metadata object was there.
        bool has_metadata;
        std::optional<std::string> full_name;
    };
    for (const Case& c : std::vector<Case>{
             {R"({"access_token":"","user":{}})", std::nullopt, std::nullopt, false, std::nullopt},
             {R"({"access_token":"a","refresh_token":null,"user":{"email":"","user_metadata":null}})",
              std::nullopt, "", false, std::nullopt},
             {R"({"user":{"user_metadata":{}},"access_token":"a"})", std::nullopt, std::nullopt, true,
              std::nullopt},
             {R"({"access\u005ftoken":"a","user":{"user_metadata":{"full_name":null}}})", std::nullopt,
              std::nullopt, true, std::nullopt},
             {R"(["a",null,[null,null]])", std::nullopt, std::nullopt, false, std::nullopt},
             {R"(["a","r",["e",{"full_name":"F"}]])", "r", "e", true, "F"},
             {R"({"access_token":"a","user":["e",["F"]]})", std::nullopt, "e", true, "F"},
         }) {
        auto read = parse_supabase_login_response(c.body);
        ASSERT_TRUE(read.has_value()) << c.body << ": " << read.error();
        EXPECT_EQ(read->refresh_token, c.refresh_token) << c.body;
        EXPECT_EQ(read->user.email, c.email) << c.body;
        // An ASSERT, since the next check dereferences the metadata.
        ASSERT_EQ(read->user.user_metadata.has_value(), c.has_metadata) << c.body;
        if (c.has_metadata) {
            EXPECT_EQ(read->user.user_metadata->full_name, c.full_name) << c.body;
        }
    }
}

// Pins down how strict the hosted reader is, by the error each body gives. Key names are
// case-sensitive, an optional text may be null but not a number or boolean, and the required user
// may not be null.
TEST(SupabaseLoginResponse, RefusesWhatIsNotTheRecord) {
    // In the shared list the broken syntax sits in a member "a" that neither schema knows, so
    // these rows also prove that skipped values are still checked for valid JSON.
    expect_refused(parse_supabase_login_response, kRefusedByBoth);
    // A known field may appear once, and a null counts as an appearance: "refresh_token":null
    // followed by "refresh_token":"r" is a duplicate. The array form needs every position filled,
    // optional ones included, so ["a"] fails with length 1 of 3, while a fourth element is
    // reported as trailing characters. For {} the first missing required field in schema order,
    // access_token, is named.
    expect_refused(
        parse_supabase_login_response,
        {
            {R"({"access_token":"a","user":null})", "invalid type: null, expected struct SupabaseUser"},
            {R"({"access_token":"a"})", "missing field `user`"},
            {R"({})", "missing field `access_token`"},
            {R"({"Access_token":"a","user":{}})", "missing field `access_token`"},
            {R"({"access_token":null,"user":{}})", "expected a string"},
            {R"({"access_token":5,"user":{}})", "expected a string"},
            {R"({"access_token":{},"user":{}})", "expected a string"},
            {R"({"access_token":"a","refresh_token":5,"user":{}})", "expected a string"},
            {R"({"access_token":"a","user":{"email":true}})", "expected a string"},
            {R"({"access_token":"a","user":{"user_metadata":"x"}})", "expected struct SupabaseUserMetadata"},
            {R"({"access_token":"a","user":{"user_metadata":{"full_name":1}}})", "expected a string"},
            {R"({"access_token":"a","access_token":"a","user":{}})", "duplicate field `access_token`"},
            {R"({"refresh_token":null,"refresh_token":"r","access_token":"a","user":{}})",
             "duplicate field `refresh_token`"},
            {R"(["a"])", "invalid length 1, expected struct SupabaseLoginResponse with 3 elements"},
            {R"(["a",null,{},4])", "trailing characters"},
            {R"({"access_token":"a","user":{"user_metadata":[]}})",
             "invalid length 0, expected struct SupabaseUserMetadata with 1 element"},
            {R"({"access_token":"a","user":{}} {})", "trailing characters"},
            {R"({"access_token":"a","user":{}}x)", "trailing characters"},
            {R"("token")", "expected struct SupabaseLoginResponse"},
            {"5", "expected struct SupabaseLoginResponse"},
            {"true", "expected struct SupabaseLoginResponse"},
            {"null", "expected struct SupabaseLoginResponse"},
            {"{\"access_token\":\"a\xFF\",\"user\":{}}", "malformed"},
        });
}

TEST(SupabaseLoginResponse, ErrorsSayWhereReadingStopped) {
    // The line breaks put the offending null on the third line, which the error must name.
    auto read = parse_supabase_login_response("{\n\"access_token\": \"a\",\n\"user\": null}");
    ASSERT_FALSE(read.has_value());
    EXPECT_NE(read.error().find("line 3"), std::string::npos) << read.error();
}

// The self-hosted counterpart of the accepted bodies. The email is the one optional value, and an
// empty access token is accepted as text.
TEST(SpringBootLoginResponse, ReadsTokenNameAndEmail) {
    struct Case {
        std::string body;
        std::string token;
        std::string username;
        std::optional<std::string> email;
    };
    // The rows cover unknown members with nested values, swapped member order, a repeated unknown
    // "x", both array forms and JSON blanks around the document. In [["t"],["u",null]] the inner
    // arrays are the session and the user, so the null is the email.
    for (
        const Case& c : std::vector<Case>{
            {R"({"session":{"access_token":"t","expires_at":5},"user":{"username":"u","roles":["a",{"b":[]}]}})",
             "t", "u", std::nullopt},
            {R"({"user":{"email":null,"username":"u"},"session":{"access_token":""},"x":1,"x":2})", "", "u",
             std::nullopt},
            {R"({"session":{"access_token":"t"},"user":{"username":"u","email":"u@x"}})", "t", "u", "u@x"},
            {R"([["t"],["u",null]])", "t", "u", std::nullopt},
            {R"({"session":["t"],"user":["u","e"]})", "t", "u", "e"},
            {" \r\n\t{\"session\":{\"access_token\":\"t\"},\"user\":{\"username\":\"u\"}}\t\r\n ", "t", "u",
             std::nullopt},
        }) {
        auto read = parse_spring_boot_login_response(c.body);
        ASSERT_TRUE(read.has_value()) << c.body << ": " << read.error();
        EXPECT_EQ(read->session.access_token, c.token);
        EXPECT_EQ(read->user.username, c.username);
        EXPECT_EQ(read->user.email, c.email);
    }
}

// Here both nested records are required, so a null session or user is a type error and not an
// absent value.
TEST(SpringBootLoginResponse, RefusesWhatIsNotTheRecord) {
    expect_refused(parse_spring_boot_login_response, kRefusedByBoth);
    // Missing and duplicate fields are also found inside the nested records: an empty session
    // lacks access_token, and a second email is refused even after a null one. In the array form
    // ["u"] is one element short although the email is optional, and ["u",null,null] is one too
    // many.
    expect_refused(
        parse_spring_boot_login_response,
        {
            {R"({"session":{"access_token":"t"}})", "missing field `user`"},
            {R"({})", "missing field `session`"},
            {R"({"session":{},"user":{"username":"u"}})", "missing field `access_token`"},
            {R"({"session":{"access_token":"t"},"user":{"Username":"u"}})", "missing field `username`"},
            {R"({"session":null,"user":{"username":"u"}})",
             "invalid type: null, expected struct SpringBootSession"},
            {R"({"session":"t","user":{"username":"u"}})", "expected struct SpringBootSession"},
            {R"({"session":{"access_token":"t"},"user":5})", "expected struct SpringBootUser"},
            {R"({"session":{"access_token":"t"},"user":null})", "expected struct SpringBootUser"},
            {R"("x")", "expected struct SpringBootLoginResponse"},
            {"false", "expected struct SpringBootLoginResponse"},
            {"null", "expected struct SpringBootLoginResponse"},
            {"1.5", "expected struct SpringBootLoginResponse"},
            {R"({"session":{"access_token":null},"user":{"username":"u"}})", "expected a string"},
            {R"({"session":{"access_token":"t"},"user":{"username":{}}})", "expected a string"},
            {R"({"session":{"access_token":"t"},"user":{"username":"u","email":5}})", "expected a string"},
            {R"({"session":{"access_token":"t"},"user":{"username":"u","email":true}})", "expected a string"},
            {R"({"session":{"access_token":"t"},"user":{"username":"u"},"user":{"username":"u"}})",
             "duplicate field `user`"},
            {R"({"session":{"access_token":"t"},"user":{"email":null,"email":"e","username":"u"}})",
             "duplicate field `email`"},
            {R"({"session":{"access_token":"t","access_token":"t"},"user":{"username":"u"}})",
             "duplicate field `access_token`"},
            {R"([["t"],["u"]])", "invalid length 1, expected struct SpringBootUser with 2 elements"},
            {R"([[],["u",null]])", "invalid length 0, expected struct SpringBootSession with 1 element"},
            {R"([["t"],["u",null],1])", "trailing characters"},
            {R"([["t"],["u",null,null]])", "trailing characters"},
            {R"({"session":{"access_token":"t"},"user":{"username":"u"}}{})", "trailing characters"},
        });
}

}  // namespace
}  // namespace vq::app::commands::auth
