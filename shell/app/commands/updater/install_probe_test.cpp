/*
 * Checks the ownership rule and the write probe, using real folders in a temporary directory and a
 * table of invented owners and paths. User id and home are parameters, so a test can play another
 * user or root without changing accounts. The probe logs to stdout, which is captured around the
 * calls that log and, in two tests, searched for the message.
 */
#include "app/commands/updater/install_probe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "test_support.h"

namespace vq::app::commands::updater {
namespace {

using vq::testing::TempDir;

class InstallProbe : public ::testing::Test {
protected:
    TempDir temp;
    // Declared after temp because its initialiser reads temp's path.
    vq::testing::ScopedEnv appdata{"APPDATA", temp.path().string()};
};

TEST_F(InstallProbe, WritableFolderAnswersTrueAndLeavesNoProbe) {
    auto folder = temp.path() / "app";
    std::filesystem::create_directories(folder);
    // A probe file left by an earlier run must not count as a failure: the open truncates an
    // existing file instead of insisting on a new one.
    vq::testing::write_text_file(folder / kProbeFileName, "left over");
    // The first pass meets the leftover file, the second a folder without one; both must answer
    // the same and remove the probe.
    for (int i = 0; i < 2; ++i) {
        ::testing::internal::CaptureStdout();
        auto result = probe_install_dir(folder / "vasten-quire", ::geteuid(), temp.path());
        ::testing::internal::GetCapturedStdout();
        // Comparing the dumped text also pins the order of the keys and the explicit null.
        EXPECT_EQ(to_json(result).dump(),
                  R"({"canInstall":true,"reason":null,"installDir":")" + folder.string() + R"("})");
        EXPECT_FALSE(std::filesystem::exists(folder / kProbeFileName));
    }
}

TEST_F(InstallProbe, UnwritableOrUnknownFolders) {
    // Never created, so stat fails and the folder is not taken for the system's; the open then
    // fails too, which gives "not writable" rather than "unknown".
    auto missing = temp.path() / "missing";
    ::testing::internal::CaptureStdout();
    auto result = probe_install_dir(missing / "vasten-quire", ::geteuid(), temp.path());
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(to_json(result).dump(),
              R"({"canInstall":false,"reason":"install_dir_not_writable","installDir":")" + missing.string() + R"("})");
    // The match stops before the system's error text, which is not pinned here.
    EXPECT_NE(out.find("⚠️ can_install_updates: install dir not writable (" + missing.string() + "): "),
              std::string::npos);
    EXPECT_EQ(to_json(probe_install_dir(std::nullopt, ::geteuid(), temp.path())).dump(),
              R"({"canInstall":false,"reason":"install_dir_unknown","installDir":null})");
    // A path without a folder part must answer just like no path at all.
    EXPECT_EQ(to_json(probe_install_dir(std::filesystem::path("vasten-quire"), ::geteuid(), temp.path())).dump(),
              R"({"canInstall":false,"reason":"install_dir_unknown","installDir":null})");
}

TEST_F(InstallProbe, DoesNotFollowALinkPlantedAsTheProbe) {
    auto folder = temp.path() / "app";
    std::filesystem::create_directories(folder);
    vq::testing::write_text_file(temp.path() / "victim", "keep me");
    // With O_NOFOLLOW the open fails on the link itself, so the answer is no and the file behind
    // the link keeps its text.
    std::filesystem::create_symlink(temp.path() / "victim", folder / kProbeFileName);
    ::testing::internal::CaptureStdout();
    auto result = probe_install_dir(folder / "vasten-quire", ::geteuid(), temp.path());
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result.can_install);
    EXPECT_EQ(vq::testing::read_text_file(temp.path() / "victim"), "keep me");
}

// Ruling: a program installed for the whole system is updated by the package
// manager, never by replacing its own folder.
TEST(InstallOwnershipRule, SystemWideInstallsAreLeftToThePackageManager) {
    struct Case {
        const char* name;
        InstallOwnership install;
        bool system_wide;
    };
    // Each install lists the folder's owner, the effective user, the folder and the home. Rows
    // with two different ids are settled by the ids alone, and equal ids other than 0 are the
    // user's own wherever the folder lies. Only the rows with 0 twice depend on the home, where an
    // empty home or "/" contains nothing.
    const Case cases[] = {
        {"user's own folder in the home", {1000, 1000, "/home/al/apps/vq", "/home/al"}, false},
        {"user's own folder outside the home", {1000, 1000, "/opt/vq", "/home/al"}, false},
        {"folder of another user", {1001, 1000, "/home/bo/vq", "/home/al"}, true},
        {"root's folder, normal user", {0, 1000, "/opt/vasten-quire", "/home/al"}, true},
        {"root running from /opt", {0, 0, "/opt/vasten-quire", "/root"}, true},
        {"root running from /usr/lib", {0, 0, "/usr/lib/vasten-quire", "/root"}, true},
        {"root running from its home", {0, 0, "/root/apps/vq", "/root"}, false},
        {"root, a folder named like its home", {0, 0, "/rootkit/vq", "/root"}, true},
        {"root whose home is the file-system root", {0, 0, "/opt/vq", "/"}, true},
        {"root without a known home", {0, 0, "/opt/vq", ""}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(is_system_wide_install(c.install), c.system_wide) << c.name;
}

TEST_F(InstallProbe, FolderOfAnotherUserAnswersSystemWideWithoutAProbe) {
    auto folder = temp.path() / "app";
    std::filesystem::create_directories(folder);
    ::testing::internal::CaptureStdout();
    // The folder belongs to the user running the test; any other user sees it as the system's.
    auto result = probe_install_dir(folder / "vasten-quire", ::geteuid() + 1, temp.path());
    std::string out = ::testing::internal::GetCapturedStdout();
    // The folder is writable for the real user, so this reason shows that ownership decided and
    // not the write test.
    EXPECT_EQ(to_json(result).dump(),
              R"({"canInstall":false,"reason":"install_dir_system_wide","installDir":")" + folder.string() + R"("})");
    EXPECT_NE(out.find("⚠️ can_install_updates: install dir belongs to the system (" + folder.string() + ")"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / kProbeFileName));
}

TEST_F(InstallProbe, InstallFolderOwnershipDecidesWhetherAnUpdateMayReplaceIt) {
    std::filesystem::create_directories(temp.path() / "app");
    struct Case {
        const char* name;
        const char* folder;
        uid_t user;
        bool system_wide;
    };
    // Folder names are relative to the temporary directory. Only "app" exists; for "missing" stat
    // fails and the answer is false.
    const Case cases[] = {
        {"the user's own folder in their home", "app", ::geteuid(), false},
        {"the folder of another user", "app", ::geteuid() + 1, true},
        {"a folder that cannot be read is left to the install to judge", "missing", ::geteuid(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(install_folder_is_system_wide(temp.path() / c.folder, c.user, temp.path()), c.system_wide);
    }
}

}  // namespace
}  // namespace vq::app::commands::updater
