/*
 * Checks the path from call arguments to resolved paths, using real files in temporary folders
 * whose last write times are set by hand. Some tests call the reader or the matcher directly with
 * their own candidates. The others go through the command, and the one that fills the shared list
 * does so with replace_dropped_paths before each round.
 */
#include "app/commands/files/dropped_paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/json/strict_json.h"
#include "test_support.h"

namespace vq::app::commands::files {
namespace {

// A file of `size` bytes whose last write is `seconds`.`nanoseconds` after 1970.
std::string make_file(const std::filesystem::path& path, std::size_t size, time_t seconds, long nanoseconds) {
    std::filesystem::create_directories(path.parent_path());
    vq::testing::write_text_file(path, std::string(size, 'x'));
    // The first entry is the access time and the second the last write. They are set after the
    // content is written, since writing would move the last write to the present.
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return path.string();
}

nlohmann::json resolve_text(std::string_view args) {
    auto parsed = json::parse_strict(args);
    EXPECT_TRUE(parsed.has_value()) << parsed.error();
    auto answer = resolve_dropped_file_paths_command(parsed.value_or(nlohmann::json::object()));
    EXPECT_TRUE(answer.has_value()) << answer.error();
    return answer.value_or(nullptr);
}

// Each case breaks one rule and expects the exact text. 1e3 is refused although it is a whole
// number, because the exponent makes it a float, and 18446744073709551616 is one more than 64 bits
// can hold, so it is read as a float too.
TEST(ResolveDroppedFilePaths, RefusesMalformedArguments) {
    const std::string prefix = "invalid args `files` for command `resolve_dropped_file_paths`: ";
    struct Case {
        const char* args;
        const char* reason;
    };
    for (const auto& c : {
             Case{R"({"files":[{"name":"a","size":1.5,"lastModified":0}]})",
                  "invalid type: floating point `1.5`, expected u64"},
             Case{R"({"files":[{"name":"a","size":1e3,"lastModified":0}]})",
                  "invalid type: floating point `1000.0`, expected u64"},
             Case{R"({"files":[{"name":"a","size":-1,"lastModified":0}]})",
                  "invalid value: integer `-1`, expected u64"},
             Case{R"({"files":[{"name":"a","size":1,"lastModified":18446744073709551616}]})",
                  "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
             Case{R"({"files":[["a",1,2,3]]})",
                  "invalid length 4, expected struct DroppedFile with 3 elements"},
             Case{R"({"files":[{"name":"a","size":1}]})", "missing field `lastModified`"},
             Case{R"({"files":[{"name":7,"size":1,"lastModified":0}]})",
                  "invalid type: integer `7`, expected a string"},
             Case{R"({"files":{"name":"a"}})", "invalid type: map, expected a sequence"},
         }) {
        auto parsed = json::parse_strict(c.args);
        ASSERT_TRUE(parsed.has_value()) << c.args;
        auto answer = resolve_dropped_file_paths_command(*parsed);
        // Has to stop the test here, since error() may not be called on a result that holds a
        // value.
        ASSERT_FALSE(answer.has_value()) << c.args;
        EXPECT_EQ(answer.error(), prefix + c.reason) << c.args;
    }
    // With no `files` at all, only the start of the message is pinned down.
    auto missing = resolve_dropped_file_paths_command(nlohmann::json::object());
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().starts_with("invalid args `files`")) << missing.error();
    // A member named twice never reaches the command: the strict reader of call arguments refuses it.
    EXPECT_FALSE(json::parse_strict(R"({"files":[{"name":"a","name":"b","size":1,"lastModified":0}]})"));
}

// 18446744073709551615 is the largest unsigned 64-bit value and must arrive unrounded. The unknown
// member `extra` is accepted, and in the array form 2 lands in size and 3 in last_modified.
TEST(ResolveDroppedFilePaths, ReadsBothFormsUpToTheLargestValue) {
    auto files = read_dropped_files(nlohmann::json::parse(
        R"({"files":[{"name":"a.pdf","size":18446744073709551615,"lastModified":0,"extra":true},["b.pdf",2,3]]})"));
    ASSERT_TRUE(files.has_value()) << files.error();
    ASSERT_EQ(files->size(), 2u);
    EXPECT_EQ((*files)[0].size, UINT64_MAX);
    EXPECT_EQ((*files)[1].name, "b.pdf");
    EXPECT_EQ((*files)[1].last_modified, 3u);
}

TEST(ResolveDroppedFilePaths, MatchesOnlyOneFileOfTheSameNameSizeAndSecond) {
    vq::testing::TempDir dir;
    // The last write is 1700000000.9 seconds, yet records that say .000 and .999 both match,
    // because the fraction is not compared.
    const auto one = make_file(dir.path() / "one" / "Report.pdf", 5, 1'700'000'000, 900'000'000);
    const auto twin_a = make_file(dir.path() / "a" / "twin.pdf", 3, 1'700'000'000, 0);
    // Half a second apart from the other twin but within the same second, so both fit the record
    // and neither is answered.
    const auto twin_b = make_file(dir.path() / "b" / "twin.pdf", 3, 1'700'000'000, 500'000'000);
    // The name fits and the metadata can be read, but a folder is not a regular file, which
    // refuses it before size or time are compared.
    std::filesystem::create_directories(dir.path() / "folder.pdf");
    const std::string folder = (dir.path() / "folder.pdf").string();
    const std::vector<std::string> candidates{one, twin_a, twin_b, folder};

    struct Case {
        DroppedFile file;
        std::optional<std::string> expected;
    };
    for (const auto& c : {
             Case{{"Report.pdf", 5, 1'700'000'000'000}, one},
             Case{{"Report.pdf", 5, 1'700'000'000'999}, one},           // same second, other milliseconds
             Case{{"Report.pdf", 5, 1'699'999'999'999}, std::nullopt},  // a millisecond before the second
             Case{{"Report.pdf", 5, 1'700'000'001'000}, std::nullopt},
             Case{{"report.pdf", 5, 1'700'000'000'000}, std::nullopt},  // letter case counts
             Case{{"Report.pdf", 6, 1'700'000'000'000}, std::nullopt},
             Case{{"twin.pdf", 3, 1'700'000'000'000}, std::nullopt},  // fits two paths
             Case{{"folder.pdf", 4096, 0}, std::nullopt},
             Case{{"missing.pdf", 0, 0}, std::nullopt},
         }) {
        EXPECT_EQ(match_dropped_file(c.file, candidates), c.expected)
            << c.file.name << " " << c.file.last_modified;
    }
}

TEST(ResolveDroppedFilePaths, FollowsLinksToRegularFiles) {
    vq::testing::TempDir dir;
    make_file(dir.path() / "target.pdf", 2, 1'000, 0);
    const auto link = (dir.path() / "linked.pdf").string();
    std::filesystem::create_symlink(dir.path() / "target.pdf", link);
    // The name comes from the link while size and time come from its target: 1000000 milliseconds
    // are the 1000 seconds set above.
    EXPECT_TRUE(dropped_file_matches({"linked.pdf", 2, 1'000'000}, link));
    // Leaves the link dangling, so following it fails and the same record no longer matches.
    std::filesystem::remove(dir.path() / "target.pdf");
    EXPECT_FALSE(dropped_file_matches({"linked.pdf", 2, 1'000'000}, link));
}

TEST(ResolveDroppedFilePaths, EveryCallEmptiesTheList) {
    vq::testing::TempDir dir;
    const auto path = make_file(dir.path() / "x.pdf", 1, 2'000, 0);
    // The first two records describe the same file in both forms: 2000000 and 2000500 milliseconds
    // both give second 2000. No candidate is named "y", so the third answers null.
    const std::string args =
        R"({"files":[{"name":"x.pdf","size":1,"lastModified":2000000},["x.pdf",1,2000500],["y",0,0]]})";

    replace_dropped_paths({path});
    EXPECT_EQ(resolve_text(args), nlohmann::json::parse("[\"" + path + "\",\"" + path + "\",null]"));
    // Same arguments, but the call before took the list, so nothing is left to match.
    EXPECT_EQ(resolve_text(args), nlohmann::json::parse("[null,null,null]"));

    replace_dropped_paths({path});
    // A request for no files still takes the list, which the next call shows by answering only
    // nulls.
    EXPECT_EQ(resolve_text(R"({"files":[]})"), nlohmann::json::array());
    EXPECT_EQ(resolve_text(args), nlohmann::json::parse("[null,null,null]"));
}

}  // namespace
}  // namespace vq::app::commands::files
