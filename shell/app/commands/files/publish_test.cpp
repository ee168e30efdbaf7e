/*
 * Exercises publish_processing_file and link_then_unlink on real files below a temporary folder.
 * The fixture lays out the folders again for each test, and the table-driven tests then run their
 * cases one after another in that one tree, so whatever a case leaves behind is still there for
 * the next. Refusals are checked from three sides: the exact error text, the staging file that
 * must remain, and the target that must stay absent or unchanged. The expected texts carry Linux
 * error numbers and wording.
 */
#include "app/commands/files/publish.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/commands/files/no_replace_rename.h"
#include "test_support.h"

namespace vq::app::commands::files {
namespace {

namespace fs = std::filesystem;
using vq::testing::read_text_file;
using vq::testing::TempDir;
using vq::testing::write_text_file;

class PublishProcessingFile : public ::testing::Test {
  protected:
    // docs-link resolves to docs, which gives the tests a second spelling of the same folder,
    // while other is a different folder and also has to exist for "other/../docs" to resolve.
    void SetUp() override {
        fs::create_directory(root / "docs");
        fs::create_directory(root / "other");
        fs::create_directory_symlink(root / "docs", root / "docs-link");
    }
    std::string at(const std::string& relative) const { return (root / relative).string(); }

    // Members are initialised in declaration order, so temp has to stay above root, which reads
    // its path.
    TempDir temp;
    fs::path root = temp.path();
};

TEST_F(PublishProcessingFile, RefusesStagingFilesThatBreakTheRulesAndKeepsThem) {
    struct Case {
        const char* what;
        std::string staging;  // created as a file unless it is a folder or a link below
        std::string target;
    };
    const Case cases[] = {
        {"upper-case extension", "docs/result.TMP", "docs/result.pdf"},
        {"name is only the extension", "docs/.tmp", "docs/result.pdf"},
        {"extension is not the last one", "docs/result.tmp.pdf", "docs/result.pdf"},
        {"another folder", "other/result.tmp", "docs/result.pdf"},
        {"a link to a file", "docs/link.tmp", "docs/result.pdf"},
        {"a folder", "docs/folder.tmp", "docs/result.pdf"},
    };
    // The link needs a regular file behind it, so that being a link is the only thing wrong with
    // docs/link.tmp.
    write_text_file(root / "docs/real.pdf", "result");
    fs::create_symlink(root / "docs/real.pdf", root / "docs/link.tmp");
    fs::create_directory(root / "docs/folder.tmp");
    for (const auto& c : cases) {
        // exists() follows links, so docs/link.tmp counts as present only because real.pdf was
        // written first. The folder case is likewise left as it is.
        if (!fs::exists(at(c.staging))) write_text_file(at(c.staging), "result");
        auto answer = publish_processing_file(at(c.staging), at(c.target));
        ASSERT_FALSE(answer) << c.what;
        EXPECT_EQ(answer.error(), "Invalid processing staging file") << c.what;
        // symlink_status looks at the link itself; following it would only prove that real.pdf is
        // still there.
        EXPECT_TRUE(fs::exists(fs::symlink_status(at(c.staging)))) << c.what;
        EXPECT_FALSE(fs::exists(at(c.target))) << c.what;
    }
}

TEST_F(PublishProcessingFile, MovesTheStagingFileOntoItsTarget) {
    struct Case {
        const char* what;
        std::string staging;
        std::string target;
    };
    // In the last two cases the folder parts differ as text but resolve to the same folder, so a
    // plain string comparison of the parents would refuse them.
    const Case cases[] = {
        {"plain", "docs/a.pdf.tmp", "docs/a.pdf"},
        {"same folder through a link", "docs-link/b.pdf.tmp", "docs/b.pdf"},
        {"dotted folder spelling", "docs/./c.tmp", "other/../docs/c.pdf"},
    };
    for (const auto& c : cases) {
        // The label serves as content, so reading it back from the target proves that this case's
        // own file arrived there.
        write_text_file(at(c.staging), c.what);
        auto answer = publish_processing_file(at(c.staging), at(c.target));
        ASSERT_TRUE(answer) << c.what << ": " << answer.error();
        EXPECT_FALSE(fs::exists(at(c.staging))) << c.what;
        EXPECT_EQ(read_text_file(at(c.target)), c.what);
    }
}

// Starts at mode 0440 and expects exactly 0640: the owner gains write permission, the group gains
// nothing and the others still have no access.
TEST_F(PublishProcessingFile, ReadOnlyStagingFileIsPublishedWritableForItsOwner) {
    write_text_file(at("docs/r.tmp"), "x");
    fs::permissions(at("docs/r.tmp"), fs::perms::owner_read | fs::perms::group_read);
    ASSERT_TRUE(publish_processing_file(at("docs/r.tmp"), at("docs/r.pdf")));
    EXPECT_EQ(fs::status(at("docs/r.pdf")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Error 17 is EEXIST. Different contents in the two files show that neither was overwritten, which
// a mere existence check would miss.
TEST_F(PublishProcessingFile, ExistingTargetIsNeverReplacedAndTheStagingFileIsKept) {
    write_text_file(at("docs/keep.pdf"), "the user's original");
    write_text_file(at("docs/keep.tmp"), "the processed result");
    auto answer = publish_processing_file(at("docs/keep.tmp"), at("docs/keep.pdf"));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "File exists (os error 17)");
    EXPECT_EQ(read_text_file(at("docs/keep.pdf")), "the user's original");
    EXPECT_EQ(read_text_file(at("docs/keep.tmp")), "the processed result");
}

// Paths are stored ready for the call instead of being joined in the loop, because at("") would
// turn the empty target into the temporary folder itself.
TEST_F(PublishProcessingFile, SystemFailuresAnswerTheSystemText) {
    struct Case {
        const char* what;
        std::string staging;
        std::string target;
        std::string expected;
    };
    // The empty target expects the rule text although this test never writes docs/a.tmp, so that
    // rule has to be decided before the absent file is noticed. The NUL is appended as a
    // one-character std::string because inside a literal it would end the text early.
    const Case cases[] = {
        {"staging folder missing", at("nowhere/a.tmp"), at("docs/a.pdf"),
         "No such file or directory (os error 2)"},
        {"target folder missing", at("docs/a.tmp"), at("nowhere/a.pdf"),
         "No such file or directory (os error 2)"},
        {"staging file missing", at("docs/missing.tmp"), at("docs/a.pdf"),
         "No such file or directory (os error 2)"},
        {"bare root", "/", at("docs/a.pdf"), "Invalid processing staging file"},
        {"empty target", at("docs/a.tmp"), "", "Invalid processing staging file"},
        {"NUL byte", at("docs/a") + std::string(1, '\0') + ".tmp", at("docs/a.pdf"),
         "file name contained an unexpected NUL byte"},
    };
    for (const auto& c : cases) {
        auto answer = publish_processing_file(c.staging, c.target);
        ASSERT_FALSE(answer) << c.what;
        EXPECT_EQ(answer.error(), c.expected) << c.what;
    }
}

// The helper reports the bare errno value where the command reports a text, hence the comparison
// with EEXIST.
TEST_F(PublishProcessingFile, LinkFallbackIsAllOrNothing) {
    write_text_file(at("docs/x.tmp"), "new");
    write_text_file(at("docs/taken.pdf"), "old");
    auto refused = link_then_unlink(at("docs/x.tmp"), at("docs/taken.pdf"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), EEXIST);
    EXPECT_EQ(read_text_file(at("docs/taken.pdf")), "old");
    EXPECT_TRUE(fs::exists(at("docs/x.tmp")));

    // Uses the same staging file again, which works only because the refused call before it left
    // x.tmp in place.
    ASSERT_TRUE(link_then_unlink(at("docs/x.tmp"), at("docs/x.pdf")));
    EXPECT_FALSE(fs::exists(at("docs/x.tmp")));
    EXPECT_EQ(read_text_file(at("docs/x.pdf")), "new");
}

}  // namespace
}  // namespace vq::app::commands::files
