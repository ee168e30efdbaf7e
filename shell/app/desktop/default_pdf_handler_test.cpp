/*
 * Tests the PDF handler check, the opening of the settings panel and the helper runner, together
 * with the fixed answer of the native print command. The handler check runs in child processes
 * against a desktop made of temporary files and reports through exit codes. The panel tests use
 * stub launchers, so no settings window opens, while the runner is tried with real small programs.
 */
#include "app/desktop/default_pdf_handler.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/desktop/print_native.h"
#include "app/utils/logging.h"
#include "test_support.h"

namespace vq::app::desktop {
namespace {

// A desktop whose only configuration lives in `root`: two PDF viewers and a
// mimeapps.list that names `default_id`.
void configure_desktop(const std::filesystem::path& root, const std::string& default_id) {
    const auto applications = root / "data" / "applications";
    std::filesystem::create_directories(applications);
    std::filesystem::create_directories(root / "config");
    // Both viewers are installed in each case and both claim PDF files, so only the default named
    // in mimeapps.list decides the answer.
    for (const char* id : {"com.VastenQuire.Desktop", "other-viewer"}) {
        vq::testing::write_text_file(applications / (std::string(id) + ".desktop"),
                                     "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %U\n"
                                     "MimeType=application/pdf;\n");
    }
    vq::testing::write_text_file(root / "config" / "mimeapps.list",
                                 "[Default Applications]\napplication/pdf=" + default_id + ".desktop\n");
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    // The "system" folder is never created, which keeps the applications and defaults of the
    // machine running the test out of the result.
    setenv("XDG_DATA_DIRS", (root / "system").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "system").c_str(), 1);
    setenv("APPDATA", (root / "appdata").c_str(), 1);
}

// GLib reads the XDG folders once per process, so each desktop is asked in a fresh one.
[[noreturn]] void answer_in_exit_code(const std::filesystem::path& root, const std::string& default_id) {
    // The environment must be set before the first GIO call, which fixes the folders for the rest
    // of the process.
    configure_desktop(root, default_id);
    auto answer = is_default_pdf_handler();
    // Exit codes tell the parent what happened: 1 for this product, 2 for another application, 3
    // for an error answer and 4 for wrong log lines.
    if (!answer) std::_Exit(3);
    const auto lines = recent_log_lines();
    // The size is tested first, because the check indexes the line before the last.
    const bool logged = lines.size() >= 2 &&
                        lines[lines.size() - 2].ends_with("🔍 Checking if app is default PDF handler") &&
                        lines.back().ends_with("Windows PDF handler ProgID: " + default_id + ".desktop");
    if (!logged) std::_Exit(4);
    std::_Exit(*answer ? 1 : 2);
}

TEST(DefaultPdfHandler, RecognisesTheProductInAnyLetterCase) {
    // Running the binary again gives each child a GLib that has not read the folders yet; a plain
    // fork would inherit whatever the parent had already loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vq::testing::TempDir dir;
    EXPECT_EXIT(answer_in_exit_code(dir.path() / "ours", "com.VastenQuire.Desktop"),
                ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(answer_in_exit_code(dir.path() / "theirs", "other-viewer"), ::testing::ExitedWithCode(2), "");
}

TEST(DefaultPdfHandler, OpensTheDefaultApplicationsPanel) {
    vq::testing::TempDir dir;
    vq::testing::ScopedEnv appdata("APPDATA", dir.path().string());
    std::vector<std::string> launched;
    auto opened = set_as_default_pdf_handler([&](const std::vector<std::string>& argv) {
        launched = argv;
        // Exit code 0 decides on its own: text on standard error does not turn the answer into a
        // failure.
        return std::expected<LaunchOutcome, std::string>(LaunchOutcome{0, "ignored"});
    });
    ASSERT_TRUE(opened.has_value()) << opened.error();
    EXPECT_EQ(*opened, "opened_dialog");
    EXPECT_EQ(launched, default_apps_panel_command());
    auto lines = recent_log_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines[lines.size() - 2].ends_with("⚙️ Attempting to set as default PDF handler"));
    EXPECT_TRUE(lines.back().ends_with("Opened Windows default apps settings")) << lines.back();
}

TEST(DefaultPdfHandler, ReportsAFailingLauncher) {
    vq::testing::TempDir dir;
    vq::testing::ScopedEnv appdata("APPDATA", dir.path().string());
    auto failed = set_as_default_pdf_handler([](const std::vector<std::string>&) {
        // A helper that ran and ended with 1: its standard error appears both in the answer and in
        // the log.
        return std::expected<LaunchOutcome, std::string>(LaunchOutcome{1, "no settings panel"});
    });
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), "Failed to open default apps settings: no settings panel");
    EXPECT_TRUE(recent_log_lines().back().ends_with("Failed to open settings: no settings panel"));

    auto unstartable = set_as_default_pdf_handler([](const std::vector<std::string>&) {
        return std::expected<LaunchOutcome, std::string>(
            std::unexpected("No such file or directory (os error 2)"));
    });
    ASSERT_FALSE(unstartable.has_value());
    EXPECT_EQ(unstartable.error(), "Failed to open Windows Settings: No such file or directory (os error 2)");
    // A failed start is answered but not logged, so the last line is still the one written before
    // the launch.
    EXPECT_TRUE(recent_log_lines().back().ends_with("⚙️ Attempting to set as default PDF handler"));
}

TEST(DefaultPdfHandler, HelperRunsWithoutAShellAndReportsItsEnd) {
    auto ok = run_settings_helper({"true"});
    ASSERT_TRUE(ok.has_value()) << ok.error();
    EXPECT_EQ(ok->exit_code, 0);
    // The shell runs only because the test names it as the program. It writes the byte 0xFF, which
    // is not valid UTF-8 and comes back as the replacement character, the three bytes EF BF BD.
    auto failed = run_settings_helper({"sh", "-c", "echo 'bad \xff' >&2; exit 3"});
    ASSERT_TRUE(failed.has_value()) << failed.error();
    EXPECT_EQ(failed->exit_code, 3);
    EXPECT_EQ(failed->standard_error, "bad \xEF\xBF\xBD\n");
    // Here the PATH lookup fails, so nothing is spawned and the answer is an error, not an outcome
    // with an exit code.
    auto missing = run_settings_helper({"vq-no-such-program"});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST(NativePrint, AlwaysAnswersTheFixedErrorAfterTheArgumentCheck) {
    // A path that does not exist, a given title and a null title all lead to the same answer.
    for (const char* args : {R"({"filePath":"/no/such.pdf"})", R"({"filePath":"/x.pdf","title":"T"})",
                             R"({"filePath":"/x.pdf","title":null})"}) {
        auto answer = print_pdf_file_native_command(nlohmann::json::parse(args));
        ASSERT_FALSE(answer.has_value()) << args;
        EXPECT_EQ(answer.error(), "Native PDF printing is only implemented on macOS");
    }
    // Without the path, the argument check answers before the fixed error is reached.
    auto missing = print_pdf_file_native_command(nlohmann::json::object());
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().starts_with("invalid args `filePath` for command `print_pdf_file_native`"))
        << missing.error();
}

}  // namespace
}  // namespace vq::app::desktop
