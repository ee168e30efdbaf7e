/*
 * Checks the naming rules for downloads without running WebKit. The first tests treat names as
 * plain text: cleaning a suggestion, placing the number and shortening to the byte limit. The
 * later ones move real files inside a temporary folder, to show which free name is taken and that
 * a missing source is reported as an error.
 */
#include "framework/downloads/download_names.h"

#include <glib.h>
#include <gtest/gtest.h>

#include "test_support.h"

namespace vq::fw::downloads {
namespace {

using vq::testing::read_text_file;
using vq::testing::TempDir;
using vq::testing::write_text_file;

// Both slash kinds separate path segments, and only the last segment survives. Control bytes are
// dropped from the middle, spaces only from the ends. Bytes of 0x80 and above pass through, which
// keeps the UTF-8 accents intact.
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
    // A dot in first place starts no extension, so the number goes at the very end.
    EXPECT_EQ(numbered_name(".hidden", 1), ".hidden (1)");
}

TEST(DownloadNames, LongNamesShortenTheirStemWholeCharactersAtATimeAndKeepTheExtension) {
    const std::string e_acute = "\xC3\xA9";
    std::string accented;
    for (int i = 0; i < 150; ++i) accented += e_acute;
    struct Case {
        std::string name;
        int number;
        std::string expected;
    };
    // The stem gets what 255 bytes leave after number and extension. With " (12)" and ".pdf" that
    // is 255 - 5 - 4 = 246 bytes, and with " (1)" and no extension 251. A stem of exactly 251
    // bytes plus ".pdf" just fits and stays whole.
    const Case cases[] = {
        {std::string(300, 'a') + ".pdf", 0, std::string(251, 'a') + ".pdf"},
        {std::string(300, 'a') + ".pdf", 12, std::string(246, 'a') + " (12).pdf"},
        {std::string(300, 'a'), 1, std::string(251, 'a') + " (1)"},
        // 125 two-byte characters fit the 251 bytes left; half of the 126th would not.
        {accented + ".pdf", 0, accented.substr(0, 250) + ".pdf"},
        {std::string(251, 'a') + ".pdf", 0, std::string(251, 'a') + ".pdf"},
        // An "extension" as long as a name is no extension: the name's end goes.
        {"a." + std::string(300, 'b'), 0, "a." + std::string(253, 'b')},
    };
    for (const auto& [name, number, expected] : cases) {
        const auto numbered = numbered_name(name, number);
        EXPECT_EQ(numbered, expected) << name.size() << " bytes, number " << number;
        EXPECT_LE(numbered.size(), 255U);
        // The temporary name adds a leading dot and a 42-byte tail: a dot, a 36-character UUID and
        // ".part". With 11 bytes kept for WebKit's suffix, 255 - 11 - 1 - 42 leaves 201 for the
        // name.
        const auto temporary = temporary_download_path("/downloads", name).filename().string();
        // WebKit writes into the temporary name with ".wkdownload" appended.
        EXPECT_LE(temporary.size() + std::string_view(".wkdownload").size(), 255U) << temporary;
        EXPECT_TRUE(temporary.ends_with(".part")) << temporary;
        // At 201 bytes the accented name would be cut inside a character, so it has to step back
        // to 200 to stay valid UTF-8.
        EXPECT_TRUE(g_utf8_validate(temporary.data(), static_cast<gssize>(temporary.size()), nullptr));
    }
}

// Numbers are tried upwards from 0 and gaps are filled. "first" finds 0 taken and gets 1; "second"
// finds 0, 1 and 2 taken and gets 3.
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

// The rename fails with an error other than "already exists", so the search stops at the first
// candidate instead of trying further numbers.
TEST(DownloadNames, AMissingFileIsAFailureNotASuccess) {
    TempDir folder;
    auto moved = move_to_free_name(folder.path() / ".gone.part", folder.path(), "gone.pdf");
    EXPECT_FALSE(moved);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "gone.pdf"));
}

}  // namespace
}  // namespace vq::fw::downloads
