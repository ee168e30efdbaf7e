/*
 * Checks the three argument helpers, the existence filter against real files and links in a
 * temporary folder and the other two on text alone.
 */
#include "app/launch_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "test_support.h"

namespace vq::app {
namespace {

using Args = std::vector<std::string>;

TEST(LaunchPaths, ExistingPathsKeepTheirOrderAndFormAndSkipTheProgram) {
    vq::testing::TempDir dir;
    const auto a = (dir.path() / "a.pdf").string();
    const auto b = (dir.path() / "b.pdf").string();
    vq::testing::write_text_file(a, "%PDF");
    vq::testing::write_text_file(b, "%PDF");
    std::filesystem::create_directory(dir.path() / "folder");
    const auto link = (dir.path() / "link.pdf").string();
    ASSERT_EQ(::symlink(a.c_str(), link.c_str()), 0);
    // The link itself exists but its target does not, which tells following links apart from
    // merely finding them.
    const auto dangling = (dir.path() / "dangling.pdf").string();
    ASSERT_EQ(::symlink("/nonexistent/x", dangling.c_str()), 0);

    // The first entry exists but stands in the program's place, so it must be dropped by position;
    // the same path further on is kept.
    const Args args{a,
                    b,
                    "--flag",
                    (dir.path() / "missing.pdf").string(),
                    a,
                    (dir.path() / "folder").string(),
                    link,
                    dangling,
                    "vastenquire://open?x=1",
                    ""};
    EXPECT_EQ(existing_path_arguments(args, 1), (Args{b, a, (dir.path() / "folder").string(), link}));
    // A `skip` beyond the end of the list yields an empty result.
    EXPECT_TRUE(existing_path_arguments(args, args.size() + 3).empty());
}

TEST(LaunchPaths, RelativeArgumentsCountFromTheLaterLaunchsDirectory) {
    EXPECT_EQ(
        arguments_from_directory({"/usr/bin/vq", "a.pdf", "/abs/b.pdf", "sub/c.pdf"}, 1, "/home/u/docs"),
        (Args{"/usr/bin/vq", "/home/u/docs/a.pdf", "/abs/b.pdf", "/home/u/docs/sub/c.pdf"}));
    // A launch whose directory could not be read names no relative file at all.
    EXPECT_EQ(arguments_from_directory({"vq", "a.pdf", "/abs/b.pdf"}, 1, ""), (Args{"vq", "/abs/b.pdf"}));
    // A relative working directory is as unusable as an empty one, since it would be read against
    // the wrong process's folder.
    EXPECT_EQ(arguments_from_directory({"vq", "a.pdf"}, 1, "relative/dir"), (Args{"vq"}));
}

TEST(LaunchPaths, ArgumentListIsQuotedAndEscaped) {
    EXPECT_EQ(quoted_argument_list({}), "[]");
    EXPECT_EQ(quoted_argument_list({"/usr/bin/vq"}), R"(["/usr/bin/vq"])");
    EXPECT_EQ(quoted_argument_list({"a \"b\"", "c\\d", "e\nf\tg", std::string("h\x01i"), "Grüße.pdf"}),
              R"(["a \"b\"", "c\\d", "e\nf\tg", "h\u{1}i", "Grüße.pdf"])");
}

}  // namespace
}  // namespace vq::app
