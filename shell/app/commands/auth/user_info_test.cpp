/*
 * Checks how a user record is parsed and how it is kept on disk. The parsing test passes JSON
 * literals straight to user_info_from_value, while the store tests go through a StoreRegistry over
 * a temporary directory and look at connection.json as well as at the value read back. Both store
 * tests make their own directory and registry, so neither depends on what the other saved.
 */
#include "app/commands/auth/user_info.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace vq::app::commands::auth {
namespace {

using nlohmann::json;

TEST(UserInfoFromValue, AcceptsTheTwoShapesOnly) {
    struct Case {
        const char* value;
        // nullopt here means the value must be refused, which differs from a UserInfo whose email
        // is nullopt.
        std::optional<UserInfo> expected;
    };
    // Keys match by exact case, unknown keys are ignored and empty strings count as text. An array
    // needs exactly two elements, so one or three are refused.
    const Case cases[] = {
        {R"({"username": "ann"})", UserInfo{"ann", std::nullopt}},
        {R"({"username": "ann", "email": null})", UserInfo{"ann", std::nullopt}},
        {R"({"username": "", "email": ""})", UserInfo{"", ""}},
        {R"({"email": "a@b", "username": "ann", "extra": {"x": [1]}})", UserInfo{"ann", "a@b"}},
        {R"({"Username": "ann"})", std::nullopt},
        {R"({"email": "a@b"})", std::nullopt},
        {R"({"username": 5})", std::nullopt},
        {R"({"username": null})", std::nullopt},
        {R"({"username": ["ann"]})", std::nullopt},
        {R"({"username": "ann", "email": 1})", std::nullopt},
        {R"({"username": "ann", "email": {}})", std::nullopt},
        {R"(["ann", null])", UserInfo{"ann", std::nullopt}},
        {R"(["ann", "a@b"])", UserInfo{"ann", "a@b"}},
        {R"([])", std::nullopt},
        {R"(["ann"])", std::nullopt},
        {R"(["ann", null, null])", std::nullopt},
        {R"([null, "a@b"])", std::nullopt},
        {R"(null)", std::nullopt},
        {R"(true)", std::nullopt},
        {R"(3)", std::nullopt},
        {R"("ann")", std::nullopt},
    };
    for (const auto& c : cases) {
        auto result = user_info_from_value(json::parse(c.value));
        if (c.expected) {
            // The streamed text is evaluated only on failure, so error() is not called on a result
            // that holds a value.
            ASSERT_TRUE(result.has_value()) << c.value << ": " << result.error();
            EXPECT_EQ(*result, *c.expected) << c.value;
        } else {
            EXPECT_FALSE(result.has_value()) << c.value;
        }
    }
    EXPECT_NE(user_info_from_value(json::parse("[]")).error().find("struct UserInfo with 2 elements"), std::string::npos);
    EXPECT_NE(user_info_from_value(json(nullptr)).error().find("struct UserInfo"), std::string::npos);
}

TEST(UserInfo, StoredSortedWithNullEmailAndReplacedWhole) {
    vq::testing::TempDir temp;
    vq::fw::StoreRegistry stores(temp.path(), {}, std::chrono::hours(1));
    ASSERT_TRUE(save_user_info(stores, {"ann", "a@b"}).has_value());
    ASSERT_TRUE(save_user_info(stores, {"bob", std::nullopt}).has_value());
    auto file = json::parse(vq::testing::read_text_file(temp.path() / "connection.json"));
    // nlohmann::json sorts its keys, so email comes first here, while the ordered_json answer
    // below keeps username first. The null shows that nothing of ann's record was merged in.
    EXPECT_EQ(file["user_info"].dump(), R"({"email":null,"username":"bob"})");
    auto info = get_user_info(stores);
    ASSERT_TRUE(info.has_value() && info->has_value());
    EXPECT_EQ(user_info_to_json(**info).dump(), R"({"username":"bob","email":null})");
    ASSERT_TRUE(clear_user_info(stores).has_value());
    EXPECT_EQ(get_user_info(stores).value(), std::nullopt);
    EXPECT_TRUE(clear_user_info(stores).has_value());
}

TEST(UserInfo, UnusableStoredValueReadsAsNoneAndStaysInTheFile) {
    vq::testing::TempDir temp;
    vq::testing::write_text_file(temp.path() / "connection.json", R"({"user_info": {"name": "x"}})");
    vq::fw::StoreRegistry stores(temp.path(), {}, std::chrono::hours(1));
    EXPECT_EQ(get_user_info(stores).value(), std::nullopt);
    // Comparing raw text also catches a rewrite that changed only the spacing.
    EXPECT_EQ(vq::testing::read_text_file(temp.path() / "connection.json"), R"({"user_info": {"name": "x"}})");
}

}  // namespace
}  // namespace vq::app::commands::auth
