/*
 * Checks on a real directory tree that access follows the file a path leads to, not the way it is
 * written.
 */
#include "framework/plugins/fs/fs_scope.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace vq::fw {
namespace {

namespace fs = std::filesystem;

TEST(FsScope, ReachesOnlyHandedOverFilesWhateverTheSpelling) {
    vq::testing::TempDir dir;
    fs::create_directories(dir.path() / "docs" / "sub");
    const auto handed = dir.path() / "docs" / "report.pdf";
    const auto secret = dir.path() / "secret.txt";
    vq::testing::write_text_file(handed, "pdf");
    vq::testing::write_text_file(secret, "key");
    // The two links point opposite ways: one inside docs leads to the secret, the other outside it
    // to the handed-over file.
    fs::create_symlink(secret, dir.path() / "docs" / "innocent.pdf");
    fs::create_symlink(handed, dir.path() / "link-to-report.pdf");

    FsScope scope;
    std::vector<std::string> announced;
    scope.set_allow_listener([&](const std::string& resolved) { announced.push_back(resolved); });
    EXPECT_EQ(scope.allow_file(dir.path() / "docs" / "sub" / ".." / "report.pdf"),
              fs::canonical(handed).string());
    EXPECT_TRUE(scope.allow_file(handed));  // again: already there, not announced twice
    EXPECT_FALSE(scope.allow_file(dir.path() / "missing.pdf"));
    EXPECT_EQ(announced, std::vector<std::string>{fs::canonical(handed).string()});

    for (const auto& spelling :
         {handed, dir.path() / "docs" / "." / "report.pdf", dir.path() / "docs" / "sub" / ".." / "report.pdf",
          dir.path() / "link-to-report.pdf"}) {
        EXPECT_TRUE(scope.allows(spelling)) << spelling;
    }
    // Handing over a file opens neither its directory nor its neighbours. The path that climbs out
    // through report.pdf fails to resolve, since a file has no "..", and the empty path is refused
    // before resolving.
    for (const auto& spelling :
         {secret, dir.path() / "docs" / "innocent.pdf", dir.path() / "docs" / ".." / "secret.txt",
          dir.path() / "docs", handed / ".." / ".." / "secret.txt", fs::path()}) {
        EXPECT_FALSE(scope.allows(spelling)) << spelling;
    }

    // The entry stays in the list, but the path no longer resolves.
    fs::remove(handed);
    EXPECT_FALSE(scope.allows(handed)) << "a vanished file is out of reach";
}

}  // namespace
}  // namespace vq::fw
