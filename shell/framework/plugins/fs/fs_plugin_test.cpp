/*
 * Exercises the path parser, the reader and the file description directly on real temporary files,
 * without a plugin object, an application or a permission check.
 */
#include "framework/plugins/fs/fs_plugin.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace vq::fw {
namespace {

TEST(FsPlugin, ReadsBytesAndDescribesFiles) {
    vq::testing::TempDir dir;
    const auto file = dir.path() / ".hidden.pdf";
    // The explicit length 6 keeps the zero byte and what follows; a plain C string would end after
    // "%PDF". The read must return both non-text bytes unchanged.
    vq::testing::write_text_file(file, std::string("%PDF\0\xff", 6));

    auto bytes = fs_read_file(file);
    ASSERT_TRUE(bytes.has_value()) << bytes.error();
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{'%', 'P', 'D', 'F', 0, 0xff}));

    auto info = fs_file_info(file, true);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ((*info)["isFile"], true);
    EXPECT_EQ((*info)["isDirectory"], false);
    EXPECT_EQ((*info)["size"], 6);

    auto missing = fs_read_file(dir.path() / "missing.pdf");
    ASSERT_FALSE(missing.has_value());
    // Error number 2 is ENOENT, so the system's reason must survive into the message.
    EXPECT_NE(missing.error().find("(os error 2)"), std::string::npos) << missing.error();
}

TEST(FsPlugin, TakesPathsAndFileUrls) {
    EXPECT_EQ(fs_path_argument("/tmp/a b.pdf").value(), "/tmp/a b.pdf");
    EXPECT_EQ(fs_path_argument("file:///tmp/a%20b.pdf").value(), "/tmp/a b.pdf");
    EXPECT_FALSE(fs_path_argument("").has_value());
    EXPECT_FALSE(fs_path_argument("file://remote-host/x").has_value());
}

}  // namespace
}  // namespace vq::fw
