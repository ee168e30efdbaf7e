// Runs benchmark scripts in a plain WebKitGTK view, as the shell's pages run:
//   vq_webkit_page <url> <async function body>...
// Each body's JSON result goes to its own output line. The view keeps its
// website data (IndexedDB) in a fresh folder, as the application does on disk.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "page_runner.h"

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <url> <script>...\n", argv[0]);
        return 2;
    }
    gtk_init(&argc, &argv);
    gchar* data_dir = g_dir_make_tmp("vq-webkit-page-XXXXXX", nullptr);
    if (data_dir == nullptr) return 1;
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", data_dir, "base-cache-directory", data_dir, nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);

    webkit_web_view_load_uri(view, argv[1]);
    vq::bench::wait_loaded(view);
    const auto ready = vq::bench::run_in_page(
        view,
        "const limit = performance.now() + 60000;"
        " while (!window.vqHarness && performance.now() < limit) await new Promise((r) => setTimeout(r, 50));"
        " return Boolean(window.vqHarness);");
    if (ready != true) {
        std::fprintf(stderr, "the page offers no benchmarks\n");
        return 1;
    }
    for (int i = 2; i < argc; ++i) std::printf("%s\n", vq::bench::run_in_page(view, argv[i]).dump().c_str());
    std::fflush(stdout);
    gchar* command[] = {const_cast<gchar*>("rm"), const_cast<gchar*>("-rf"), data_dir, nullptr};
    g_spawn_sync(nullptr, command, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr);
    return 0;
}
