// The floor of a cold start: a bare WebKitGTK program of our own that loads the
// same embedded front end and says "painted" on stdout once the page has been
// drawn, then exits. The start-up benchmark times it from spawn to that line.

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "floor_view.h"
#include "framework/assets/embedded_asset.h"
#include "page_runner.h"

vq::fw::AssetTable vq_embedded_assets();

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    std::map<std::string, std::string> files;
    for (const auto& asset : vq_embedded_assets().all()) {
        files[std::string(asset.path)] = vq::fw::decompress_asset(asset).value_or("");
    }
    if (!files.contains("/index.html")) {
        std::fprintf(stderr, "the embedded front end has no /index.html: build the web first\n");
        return 1;
    }
    vq::bench::FloorProgram floor(files);
    WebKitWebView* view = floor.open("/");
    vq::bench::wait_loaded(view);
    vq::bench::run_in_page(
        view, "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));");
    std::printf("painted\n");
    std::fflush(stdout);
    // Tearing WebKit down is not part of what is measured.
    _exit(0);
}
