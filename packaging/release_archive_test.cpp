// The release script's archive installed through the real update path: an
// installed program (a stand-in that runs the update commands) downloads the
// archive the script made and signed with a throw-away key, installs it and
// restarts into the program the archive brought.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/commands/updater/update_test_fixture.h"

// Handed to posix_spawn, so the installed program sees the variables that the ScopedEnv objects
// have set.
extern char** environ;

namespace vq::app::commands::updater {
namespace {

namespace fs = std::filesystem;
using vq::testing::read_text_file;
using vq::testing::ScopedEnv;

// A closing newline adds no empty line: "a\nb\n" gives "b". Empty text gives an empty string.
std::string last_line(const std::string& text) {
    std::istringstream in(text);
    std::string last;
    for (std::string line; std::getline(in, line);) last = line;
    return last;
}

class ReleaseArchive : public test::UpdateFixture {
  protected:
    // A build folder as the release preset leaves it, holding the stand-in program.
    fs::path fake_build() {
        // Call this once per test: the folder name is fixed and copy_file throws when its target
        // already exists.
        const auto build = temp.path() / "build";
        // Creates shell/app on the way, which the program copied next needs.
        fs::create_directories(build / "shell" / "app" / "web-extensions");
        fs::copy_file(VQ_UPDATE_RESTART_PROBE, build / "shell" / "app" / "vasten-quire");
        fs::copy_file(VQ_WEB_EXTENSION_FILE, build / "shell" / "app" / "web-extensions" / "libvq-webext.so");
        fs::create_directories(build / "icons");
        fs::copy(VQ_ICON_THEME_DIR, build / "icons" / "hicolor", fs::copy_options::recursive);
        return build;
    }

    // Runs the release script with the site's key given through the environment.
    int make_release(const fs::path& build, const fs::path& out) {
        // The variable lasts until this function returns, so the script started by std::system
        // inherits the key and it never appears on the command line.
        ScopedEnv key("VQ_UPDATE_SIGNING_KEY", read_text_file(temp.path() / "site" / "key.sec"));
        // The shell runs this text, and the single quotes keep spaces in paths intact; a path with
        // a single quote in it would break the command. Output and errors both go to release.log,
        // which the tests print on failure and search for the secret key. The .invalid address
        // never resolves, so a test that installs the archive must first put the site's own
        // address in the manifest.
        const std::string command = std::string("'") + VQ_RELEASE_SCRIPT + "' --build-dir '" +
                                    build.string() + "' --out '" + out.string() +
                                    "' --version 3.4.0 --notes 'Faster merging' --url-base "
                                    "https://updates.invalid/3.4.0 >'" +
                                    (temp.path() / "release.log").string() + "' 2>&1";
        return std::system(command.c_str());
    }

    // Starts the installed program, which updates itself and restarts; answers its report.
    std::string run_installed_program() {
        // These four variables stay set until the function returns, which covers the program's
        // whole run, including its restart.
        ScopedEnv endpoint("VQ_TEST_UPDATE_ENDPOINT", site.url("/latest.json"));
        ScopedEnv public_key("VQ_TEST_UPDATE_PUBKEY", site.public_key());
        ScopedEnv appdata("APPDATA", (temp.path() / "appdata").string());
        ScopedEnv runtime("XDG_RUNTIME_DIR", test::made_folder(temp.path() / "runtime").string());
        const auto report = temp.path() / "report.txt";
        const std::string program = (install_dir() / "vasten-quire").string();
        std::vector<std::string> arguments{"vasten-quire", report.string()};
        // The pointers lead into the strings of arguments, so that vector must not change until
        // the spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        // posix_spawn returns an error number instead of -1, so anything but 0 is a failure. The
        // empty report it leads to fails the callers' checks.
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return {};
        int status = 0;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // With WNOHANG the call returns 0 while the program still runs, so the loop looks every 20
        // ms. After 60 seconds the program is killed and then waited for, so that no zombie is
        // left behind.
        while (::waitpid(pid, &status, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() > limit) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Read even after a kill, so a run that hung still shows how far it got.
        return fs::exists(report) ? read_text_file(report) : std::string();
    }
};

TEST_F(ReleaseArchive, InstallsThroughTheUpdaterAndRestartsIntoTheNewProgram) {
#ifndef VQ_ENABLE_TEST_SEAMS
    GTEST_SKIP() << "this build does not read the test endpoint";
#else
    fs::copy_file(VQ_UPDATE_RESTART_PROBE, install_dir() / "vasten-quire",
                  fs::copy_options::overwrite_existing);
    // The build folder made here has no such file, so finding it after the update shows that it
    // was carried over.
    vq::testing::write_text_file(install_dir() / "libs" / "tarnwell-pdf-1.0.0.jar",
                                 "server");  // installed apart
    const auto out = temp.path() / "out";
    ASSERT_EQ(make_release(fake_build(), out), 0) << read_text_file(temp.path() / "release.log");

    const auto archive = out / "vasten-quire-3.4.0-linux-x86_64.tar.gz";
    auto manifest = nlohmann::json::parse(read_text_file(out / "latest.json"));
    EXPECT_EQ(manifest["version"], "3.4.0");
    EXPECT_EQ(manifest["notes"], "Faster merging");
    // A reference into manifest: the new address set through it below is part of the text that the
    // site serves.
    auto& entry = manifest["platforms"]["linux-x86_64"];
    EXPECT_EQ(entry["url"], "https://updates.invalid/3.4.0/vasten-quire-3.4.0-linux-x86_64.tar.gz");
    EXPECT_EQ(entry["signature"], read_text_file(fs::path(archive.string() + ".minisig")));
    // A minisign key file starts with a comment line; the key itself is the last line. Were that
    // line empty, the search would find it at position 0 and the test would fail as well.
    const std::string secret = last_line(read_text_file(temp.path() / "site" / "key.sec"));
    EXPECT_EQ(read_text_file(temp.path() / "release.log").find(secret), std::string::npos)
        << "the script printed the secret key";

    // The site serves the archive at its own address.
    entry["url"] = site.url("/update.tar.gz");
    site.replace_archive_bytes(read_text_file(archive));
    site.set_manifest_text(manifest.dump());

    const std::string report = run_installed_program();
    // Just the last line counts, so whatever was reported before the restart does not matter here.
    EXPECT_TRUE(last_line(report).starts_with("new ")) << report;
    for (const char* file :
         {"vasten-quire", "web-extensions/libvq-webext.so", "share/applications/vasten-quire.desktop",
          "share/icons/hicolor/scalable/apps/com.vastenquire.desktop.svg",
          "share/icons/hicolor/16x16/apps/com.vastenquire.desktop.png",
          "share/icons/hicolor/512x512/apps/com.vastenquire.desktop.png", "libs/tarnwell-pdf-1.0.0.jar"}) {
        EXPECT_TRUE(fs::exists(install_dir() / file)) << file;
    }
    // VERSION belongs to the old installation. Its absence shows that the folder was swapped and
    // not merely written over.
    EXPECT_FALSE(fs::exists(install_dir() / "VERSION")) << "the old folder was not replaced";
#endif
}

// minisign reads no password for a key without one; a password longer than a pipe
// holds makes the script's writer meet a reader that has gone, every time.
TEST_F(ReleaseArchive, AKeyWithoutPasswordSignsWhateverPasswordIsGiven) {
    // Linux pipes hold 65536 bytes by default, so 100000 do not fit, yet they stay under the 128
    // KiB that Linux allows for one environment string. No test seam is needed, as the installed
    // program is never started.
    ScopedEnv password("VQ_UPDATE_SIGNING_KEY_PASSWORD", std::string(100000, 'p'));
    const auto out = temp.path() / "out";
    ASSERT_EQ(make_release(fake_build(), out), 0) << read_text_file(temp.path() / "release.log");
    EXPECT_TRUE(fs::exists(out / "vasten-quire-3.4.0-linux-x86_64.tar.gz.minisig"));
}

TEST_F(ReleaseArchive, ATamperedArchiveIsRefusedAndTheFolderStaysAsItWas) {
#ifndef VQ_ENABLE_TEST_SEAMS
    GTEST_SKIP() << "this build does not read the test endpoint";
#else
    fs::copy_file(VQ_UPDATE_RESTART_PROBE, install_dir() / "vasten-quire",
                  fs::copy_options::overwrite_existing);
    const auto out = temp.path() / "out";
    ASSERT_EQ(make_release(fake_build(), out), 0) << read_text_file(temp.path() / "release.log");
    auto manifest = nlohmann::json::parse(read_text_file(out / "latest.json"));
    manifest["platforms"]["linux-x86_64"]["url"] = site.url("/update.tar.gz");
    std::string bytes = read_text_file(out / "vasten-quire-3.4.0-linux-x86_64.tar.gz");
    // Flipping one bit always changes the byte, for example 0x41 to 0x61, and keeps the length.
    // The manifest still carries the signature of the untouched archive, so the two no longer
    // match.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
    site.replace_archive_bytes(bytes);
    site.set_manifest_text(manifest.dump());

    const std::string report = run_installed_program();
    EXPECT_NE(report.find("signature"), std::string::npos) << report;
    EXPECT_EQ(installed_version(), "3.3.0");
    // The archive brings this folder, as the first test checks, so its absence shows that nothing
    // was unpacked into the installation.
    EXPECT_FALSE(fs::exists(install_dir() / "web-extensions"));
#endif
}

}  // namespace
}  // namespace vq::app::commands::updater
