// Real WebKit downloads under the virtual display, served from loopback.
#include "framework/downloads/download_handler.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <thread>

#include "framework/plugins/gtk_test_support.h"
#include "test_support.h"

namespace vq::fw::downloads {
namespace {

using vq::testing::read_text_file;
using vq::testing::TempDir;
using vq::testing::write_text_file;

// Runs a small HTTP server on its own thread while the test thread pumps the GTK main loop that
// drives WebKit. The downloads report through the notify callback into announced_, which is how a
// test learns that one has ended.
class DownloadHandler : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display (xvfb-run)";
        server_.Get("/report", [this](const httplib::Request&, httplib::Response& res) {
            // The attachment header supplies the suggested file name. The counter in the body
            // tells successive downloads apart, so a test can check which content landed under
            // which name.
            res.set_header("Content-Disposition", "attachment; filename=\"report.pdf\"");
            res.set_content("%PDF-1.7 download " + std::to_string(++served_), "application/pdf");
        });
        server_.Get("/long", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Disposition", "attachment; filename=\"" + long_name_ + "\"");
            res.set_content("%PDF-1.7 long " + std::to_string(++served_), "application/pdf");
        });
        // Binding before the thread starts means the port is known by the time a test builds its
        // first address.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        context_ = webkit_web_context_new_ephemeral();
    }
    void TearDown() override {
        // The context is still null when SetUp stopped at the display check, and the thread was
        // never started; both cases are checked.
        if (context_ != nullptr) g_object_unref(context_);
        // Stopping makes listen_after_bind return; without it the join would wait forever.
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    // The folder is captured by value because the callback is asked again for each download, after
    // this function has returned.
    void attach(std::filesystem::path folder) {
        attach_download_handler(context_, {[folder] { return folder; },
                                           [this](const notification::Notification& shown) {
                                               announced_.push_back(shown.title + ": " + shown.body);
                                           }});
    }

    // Starts one download and pumps the main loop until one more announcement has arrived. Success
    // and failure both announce, so a failed download ends the wait too, and the test has to check
    // the text or the files.
    void download_and_wait(const std::string& path = "/report") {
        std::size_t before = announced_.size();
        WebKitDownload* download =
            webkit_web_context_download_uri(context_, ("http://127.0.0.1:" + std::to_string(port_) + path).c_str());
        ASSERT_TRUE(fw::testing::pump_until([&] { return announced_.size() > before; }, 60));
        // webkit_web_context_download_uri hands over a reference, which is released here.
        g_object_unref(download);
    }

    httplib::Server server_;
    // 300 bytes: longer than a file name may be, and than the temporary name's room.
    const std::string long_name_ = std::string(296, 'q') + ".pdf";
    int port_ = 0;
    int served_ = 0;
    std::thread thread_;
    WebKitWebContext* context_ = nullptr;
    std::vector<std::string> announced_;
};

// The first download finds "report.pdf" taken and gets number 1. The second finds 0 and 1 taken
// and gets number 2.
TEST_F(DownloadHandler, SameNamedDownloadsLandBesideTheOriginalUnderFreeNames) {
    TempDir folder;
    write_text_file(folder.path() / "report.pdf", "the user's original");
    attach(folder.path());

    download_and_wait();
    download_and_wait();

    EXPECT_EQ(read_text_file(folder.path() / "report.pdf"), "the user's original");
    EXPECT_EQ(read_text_file(folder.path() / "report (1).pdf"), "%PDF-1.7 download 1");
    EXPECT_EQ(read_text_file(folder.path() / "report (2).pdf"), "%PDF-1.7 download 2");
    // The original plus two downloads make three entries; a leftover temporary file would be a
    // fourth.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 3U) << "no temporary file is left behind";
    EXPECT_EQ(announced_, (std::vector<std::string>{
                              "Download complete: report (1).pdf was saved to " + folder.path().string(),
                              "Download complete: report (2).pdf was saved to " + folder.path().string()}));
}

// The bytes come from a blob made in the page, not from the server, so no header names the file
// and the link's download attribute does.
TEST_F(DownloadHandler, APageLinkWithTheDownloadAttributeIsSavedUnderItsName) {
    TempDir folder;
    attach(folder.path());
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, nullptr));
    // A new widget starts with a floating reference. Sinking it makes the test the owner, matched
    // by the unref at the end.
    g_object_ref_sink(view);
    webkit_web_view_load_html(view, R"(<script>
        window.onload = () => {
          const link = document.createElement('a');
          link.href = URL.createObjectURL(new Blob(['%PDF-1.7 from the page'], { type: 'application/pdf' }));
          link.download = 'report.pdf';
          document.body.appendChild(link);
          link.click();
        };
      </script>)", "http://127.0.0.1/");
    // A non-fatal check, so that a timeout still reaches the unref below.
    EXPECT_TRUE(fw::testing::pump_until([&] { return !announced_.empty(); }, 60));
    EXPECT_EQ(read_text_file(folder.path() / "report.pdf"), "%PDF-1.7 from the page");
    g_object_unref(view);
}

// If the 300-byte name arrives whole, the first file keeps 251 q's plus ".pdf", which is 255
// bytes. The second gives up four more for " (1)" and keeps 247.
TEST_F(DownloadHandler, ANameLongerThanTheFileSystemTakesIsShortenedAndKeepsItsExtension) {
    TempDir folder;
    attach(folder.path());

    download_and_wait("/long");
    download_and_wait("/long");

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    // A space sorts before "q", so the numbered second download comes first: names[0] is the "(1)"
    // file and names[1] the plain one.
    std::ranges::sort(names);
    ASSERT_EQ(names.size(), 2U) << "both saved, no temporary file left behind: " << ::testing::PrintToString(announced_);
    for (const auto& name : names) {
        EXPECT_LE(name.size(), 255U) << name;
        EXPECT_TRUE(name.starts_with(std::string(200, 'q'))) << name;
    }
    EXPECT_TRUE(names[0].ends_with("q (1).pdf")) << names[0];
    EXPECT_TRUE(names[1].ends_with("qq.pdf")) << names[1];
    EXPECT_EQ(read_text_file(folder.path() / names[1]), "%PDF-1.7 long 1");
    EXPECT_EQ(read_text_file(folder.path() / names[0]), "%PDF-1.7 long 2");
    ASSERT_EQ(announced_.size(), 2U);
    EXPECT_TRUE(announced_[0].starts_with("Download complete: ")) << announced_[0];
}

// A regular file stands where the folder should be, so creating the folder and writing into it
// both fail.
TEST_F(DownloadHandler, AFolderThatCannotBeWrittenIsAnnouncedAsAFailure) {
    TempDir place;
    write_text_file(place.path() / "not-a-folder", "x");
    attach(place.path() / "not-a-folder");

    download_and_wait();

    // Exactly one announcement, although "failed" and "finished" both fire: the first only records
    // the reason.
    ASSERT_EQ(announced_.size(), 1U);
    // Only the beginning is compared, because the reason after it is WebKit's own text.
    EXPECT_TRUE(announced_[0].starts_with("Download failed: report.pdf could not be saved: ")) << announced_[0];
}

}  // namespace
}  // namespace vq::fw::downloads
