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
    vq::testing::ScopedEnv appdata{"APPDATA", temp.path().string()};
};

TEST_F(InstallProbe, WritableFolderAnswersTrueAndLeavesNoProbe) {
    auto folder = temp.path() / "app";
    std::filesystem::create_directories(folder);
    vq::testing::write_text_file(folder / kProbeFileName, "left over");
    for (int i = 0; i < 2; ++i) {
        ::testing::internal::CaptureStdout();
        auto result = probe_install_dir(folder / "vasten-quire");
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(to_json(result).dump(),
                  R"({"canInstall":true,"reason":null,"installDir":")" + folder.string() + R"("})");
        EXPECT_FALSE(std::filesystem::exists(folder / kProbeFileName));
    }
}

TEST_F(InstallProbe, UnwritableOrUnknownFolders) {
    auto missing = temp.path() / "missing";
    ::testing::internal::CaptureStdout();
    auto result = probe_install_dir(missing / "vasten-quire");
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(to_json(result).dump(),
              R"({"canInstall":false,"reason":"install_dir_not_writable","installDir":")" + missing.string() + R"("})");
    EXPECT_NE(out.find("⚠️ can_install_updates: install dir not writable (" + missing.string() + "): "),
              std::string::npos);
    EXPECT_EQ(to_json(probe_install_dir(std::nullopt)).dump(),
              R"({"canInstall":false,"reason":"install_dir_unknown","installDir":null})");
    EXPECT_EQ(to_json(probe_install_dir(std::filesystem::path("vasten-quire"))).dump(),
              R"({"canInstall":false,"reason":"install_dir_unknown","installDir":null})");
}

TEST_F(InstallProbe, DoesNotFollowALinkPlantedAsTheProbe) {
    auto folder = temp.path() / "app";
    std::filesystem::create_directories(folder);
    vq::testing::write_text_file(temp.path() / "victim", "keep me");
    std::filesystem::create_symlink(temp.path() / "victim", folder / kProbeFileName);
    ::testing::internal::CaptureStdout();
    auto result = probe_install_dir(folder / "vasten-quire");
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result.can_install);
    EXPECT_EQ(vq::testing::read_text_file(temp.path() / "victim"), "keep me");
}

}  // namespace
}  // namespace vq::app::commands::updater
