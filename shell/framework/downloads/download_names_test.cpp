#include "framework/downloads/download_names.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace vq::fw::downloads {
namespace {

using vq::testing::read_text_file;
using vq::testing::TempDir;
using vq::testing::write_text_file;

TEST(DownloadNames, SuggestedNamesBecomeSafeFileNames) {
    const std::pair<std::string, std::string> cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../.bashrc", ".bashrc"},
        {"C:\\Users\\x\\out.pdf", "out.pdf"},
        {"a\nb\x07.pdf", "ab.pdf"},
        {"  spaced.pdf  ", "spaced.pdf"},
        {"", "download"},
        {"dir/", "download"},
        {"..", "download"},
        {"r\xC3\xA9sum\xC3\xA9.pdf", "r\xC3\xA9sum\xC3\xA9.pdf"},
    };
    for (const auto& [suggested, expected] : cases) EXPECT_EQ(safe_download_name(suggested), expected) << suggested;
}

TEST(DownloadNames, NumbersGoBeforeTheExtension) {
    EXPECT_EQ(numbered_name("report.pdf", 0), "report.pdf");
    EXPECT_EQ(numbered_name("report.pdf", 2), "report (2).pdf");
    EXPECT_EQ(numbered_name("README", 1), "README (1)");
    EXPECT_EQ(numbered_name(".hidden", 1), ".hidden (1)");
}

TEST(DownloadNames, FinishedFilesTakeTheFirstFreeNameAndNeverReplaceOne) {
    TempDir folder;
    write_text_file(folder.path() / "report.pdf", "original");
    write_text_file(folder.path() / "report (2).pdf", "older copy");

    std::vector<std::string> saved;
    for (const char* content : {"first", "second"}) {
        auto temporary = temporary_download_path(folder.path(), "report.pdf");
        EXPECT_EQ(temporary.parent_path(), folder.path());
        EXPECT_TRUE(temporary.filename().string().starts_with(".report.pdf."));
        write_text_file(temporary, content);
        auto moved = move_to_free_name(temporary, folder.path(), "report.pdf");
        ASSERT_TRUE(moved) << moved.error();
        saved.push_back(moved->filename().string());
        EXPECT_FALSE(std::filesystem::exists(temporary));
    }
    EXPECT_EQ(saved, (std::vector<std::string>{"report (1).pdf", "report (3).pdf"}));
    EXPECT_EQ(read_text_file(folder.path() / "report.pdf"), "original");
    EXPECT_EQ(read_text_file(folder.path() / "report (2).pdf"), "older copy");
    EXPECT_EQ(read_text_file(folder.path() / "report (1).pdf"), "first");
    EXPECT_EQ(read_text_file(folder.path() / "report (3).pdf"), "second");
}

TEST(DownloadNames, AMissingFileIsAFailureNotASuccess) {
    TempDir folder;
    auto moved = move_to_free_name(folder.path() / ".gone.part", folder.path(), "gone.pdf");
    EXPECT_FALSE(moved);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "gone.pdf"));
}

}  // namespace
}  // namespace vq::fw::downloads
