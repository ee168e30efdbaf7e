/*
 * Checks the pieces of a server launch without starting a server. Arguments, environment and
 * shutdown names are compared as exact values for fixed inputs, so their order counts as well as
 * their content. The cleanup and migration tests instead build a small tree under the fixture's
 * folder, run one function, and look at what is left on disk and in the log.
 */
#include "app/commands/backend/server_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/commands/backend/backend_test_helpers.h"
#include "app/commands/backend/legacy_workspace.h"
#include "test_support.h"

namespace vq::app::commands::backend {
namespace {

using test::logged;
using vq::testing::read_text_file;
using vq::testing::TempDir;
using vq::testing::write_text_file;
namespace fs = std::filesystem;

class ServerLaunch : public ::testing::Test {
  protected:
    // Comes first because both members below read its path while being initialized.
    TempDir data;
    vq::testing::ScopedEnv appdata{"APPDATA", data.path().string()};
    // Only a path; the fixture does not create the folder. Its space also shows that paths go into
    // arguments and variables unquoted.
    fs::path d = data.path() / "Vasten Quire";
};

TEST_F(ServerLaunch, ArgumentListWithAndWithoutLoginAgreement) {
    ServerFolders folders = server_folders(d);
    const std::vector<std::string> common{
        "-Xmx2g",
        "-DBROWSER_OPEN=false",
        "-DTARNWELL_PDF_TAURI_MODE=true",
        "-Dlogging.file.path=" + (d / "logs").string(),
        "-Dlogging.file.name=tarnwell-pdf.log",
        "-Dserver.port=0",
        "-Dserver.forward-headers-strategy=none",
        "-Dsecurity.enableLogin=false",
        "-Dsecurity.csrfDisabled=true",
    };
    std::vector<std::string> without = common;
    without.insert(without.end(), {"-jar", "/r/libs/tarnwell-pdf-1.0.0.jar"});
    std::vector<std::string> with = common;
    // The optional flag sits between the common options and -jar, where Java still reads it as its
    // own.
    with.insert(with.end(),
                {"-Dlegal.loginAgreement.enabled=true", "-jar", "/r/libs/tarnwell-pdf-1.0.0.jar"});

    EXPECT_EQ(server_arguments(folders, "/r/libs/tarnwell-pdf-1.0.0.jar", false), without);
    EXPECT_EQ(server_arguments(folders, "/r/libs/tarnwell-pdf-1.0.0.jar", true), with);
}

TEST_F(ServerLaunch, EnvironmentInOrderWithOcrPairsLast) {
    ServerFolders folders = server_folders(d);
    // The working folder is d itself, with no subfolder.
    EnvironmentPairs expected{
        {"TAURI_PARENT_PID", "77"},
        {"TARNWELL_PDF_CONFIG_DIR", (d / "configs").string()},
        {"TARNWELL_PDF_LOG_DIR", (d / "logs").string()},
        {"TARNWELL_PDF_WORK_DIR", d.string()},
        {"TARNWELL_PDF_SHUTDOWN_FILE", (d / ".backend-stop-77-5").string()},
        {"PATH", "/r/ocr/bin"},
        {"TESSDATA_PREFIX", "/r/ocr/tessdata"},
    };
    EXPECT_EQ(server_environment(folders, d / ".backend-stop-77-5", 77,
                                 {{"PATH", "/r/ocr/bin"}, {"TESSDATA_PREFIX", "/r/ocr/tessdata"}}),
              expected);
    // This time needs more than 32 bits, so narrowing it anywhere would change the name.
    EXPECT_EQ(shutdown_file_name(77, 1700000000123), ".backend-stop-77-1700000000123");
}

TEST_F(ServerLaunch, RemovesOnlyEarlierShutdownFiles) {
    // The names cover both sides of the prefix test: ".backend-sto" is one character short and
    // stays, the bare ".backend-stop" goes.
    for (const char* name : {".backend-stop-100-1", ".backend-stop", ".backend-sto", ".backend-stop-1-2"}) {
        write_text_file(d / name, "stop");
    }
    remove_stale_shutdown_files(d, d / ".backend-stop-1-2");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(d)) left.push_back(entry.path().filename().string());
    EXPECT_THAT(left, ::testing::UnorderedElementsAre(".backend-sto", ".backend-stop-1-2"));
}

TEST_F(ServerLaunch, LegacyWorkspaceMovesUpOnce) {
    write_text_file(d / "workspace" / "a.txt", "A");
    write_text_file(d / "workspace" / "f" / "g" / "b.txt", "B");
    // Already present at the destination, so the migration has to overwrite it with the workspace
    // copy.
    write_text_file(d / "a.txt", "old");
    // Links are not carried over. fs::exists follows links, so the check below would notice one
    // pointing at this existing file.
    fs::create_symlink("/etc/passwd", d / "workspace" / "link");

    migrate_legacy_workspace(d);
    EXPECT_EQ(read_text_file(d / "a.txt"), "A");
    EXPECT_EQ(read_text_file(d / "f" / "g" / "b.txt"), "B");
    EXPECT_FALSE(fs::exists(d / "link"));
    EXPECT_FALSE(fs::exists(d / "workspace"));
    EXPECT_TRUE(logged("📦 Migrating legacy workspace from " + (d / "workspace").string()));
    EXPECT_TRUE(logged("✅ Removed legacy workspace directory after migration"));
}

TEST_F(ServerLaunch, FailedLegacyMoveKeepsTheWorkspace) {
    write_text_file(d / "workspace" / "a.txt", "A");
    // A folder that is not empty cannot be replaced by a file, which forces the move to fail.
    fs::create_directories(d / "a.txt" / "in the way");  // a folder where the file must go

    // A marker line, so that only messages logged after it are examined.
    append_log("-- failing move --");
    migrate_legacy_workspace(d);
    EXPECT_TRUE(fs::exists(d / "workspace" / "a.txt"));
    auto messages = test::log_messages_after("-- failing move --");
    // The closing bracket stands for the system error suffix, as in "(os error 2)", without fixing
    // the number.
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const std::string& message) {
        return message.starts_with("⚠️ Failed to migrate legacy workspace: ") && message.ends_with(")");
    }));
    // The two are the starting message and the failure; a removal message would make three.
    EXPECT_EQ(messages.size(), 2u) << "nothing is removed after a failed move";
}

TEST_F(ServerLaunch, CopyDirRecursiveReportsTheFirstFailure) {
    // The error is the bare system text; the migration adds its own prefix when logging.
    EXPECT_EQ(copy_dir_recursive(d / "missing", d / "out"),
              std::unexpected(std::string("No such file or directory (os error 2)")));
    write_text_file(d / "src" / "x" / "y.txt", "Y");
    // The test makes neither out nor out/x, so the copy has to create both.
    EXPECT_TRUE(copy_dir_recursive(d / "src", d / "out").has_value());
    EXPECT_EQ(read_text_file(d / "out" / "x" / "y.txt"), "Y");
}

}  // namespace
}  // namespace vq::app::commands::backend
