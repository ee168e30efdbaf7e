/*
 * Builds a temporary XDG tree with a desktop entry for the fake browser and a mimeapps.list that
 * makes it the default for http and https. The two environment variables point at this tree for as
 * long as the object lives. The browser runs as a separate process, so its visits come back
 * through the log file, which visits() reads.
 */
#include "fake_browser_registration.h"

#include <fstream>
#include <sstream>

namespace vq::testing::fakes {
namespace {

// The file name of the entry and the two lines in mimeapps.list must agree, or the defaults point
// to nothing.
constexpr const char* kDesktopId = "vq-fake-browser.desktop";

std::filesystem::path prepared(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

// Members are initialized in the order of the header: root_ comes first because the others build
// their paths from it.
FakeBrowserRegistration::FakeBrowserRegistration()
    : log_file_(root_.path() / "visits.log"),
      data_home_("XDG_DATA_HOME", prepared(root_.path() / "data").string()),
      config_home_("XDG_CONFIG_HOME", prepared(root_.path() / "config").string()) {
    // The launcher replaces %u with the address to open, which the browser receives after its
    // --log option.
    write_text_file(prepared(root_.path() / "data" / "applications") / kDesktopId,
                    "[Desktop Entry]\n"
                    "Type=Application\n"
                    "Name=Fake Browser\n"
                    "Exec=" VQ_FAKE_BROWSER " --log " +
                        log_file_.string() +
                        " %u\n"
                        "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n"
                        "NoDisplay=true\n");
    write_text_file(root_.path() / "config" / "mimeapps.list",
                    std::string("[Default Applications]\n") + "x-scheme-handler/http=" + kDesktopId + "\n" +
                        "x-scheme-handler/https=" + kDesktopId + "\n");
    // Creates the log at once, so visits() has a file to read before the first visit.
    write_text_file(log_file_, "");
}

std::string FakeBrowserRegistration::visits() const {
    return read_text_file(log_file_);
}

}  // namespace vq::testing::fakes
