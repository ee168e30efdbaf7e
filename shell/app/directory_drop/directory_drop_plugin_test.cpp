// The plugin in real web views under a display: requests from the page script,
// a page outside the application, and a real drag from another window.

#include "app/directory_drop/directory_drop_plugin.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <csignal>

#include "app/directory_drop/drop_record.h"
#include "app/directory_drop/xtest_pointer.h"
#include "asset_table_builder.h"
#include "frame_probe.h"
#include "framework/app/app.h"
#include "framework/plugins/fs/fs_scope.h"
#include "framework/plugins/gtk_test_support.h"
#include "test_support.h"
#include "web_view_driver.h"
#include "webext/channel_names.h"

namespace vq::app::directory_drop {
namespace {

constexpr const char* kPage = R"HTML(<!doctype html>
<html><body style="margin:0;width:100vw;height:100vh">
<script>
  window.drops = [];
  window.dragovers = 0;
  window.dropped = new Promise((resolve) => { window.markDropped = resolve; });
  document.addEventListener("dragover", (e) => {
    e.preventDefault();
    window.dragovers += 1;
  });
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    window.drops.push([...e.dataTransfer.types]);
    window.markDropped();
  });
</script></body></html>)HTML";

// Posts a request through the page script with page-made File objects and waits for the reply.
constexpr const char* kRequestScript = R"JS(
  const channel = window.__VQ_DIRECTORY_DROP__;
  const objects = items.map((item) => item === null ? "not a file" : new File(["pdf"], item));
  return await new Promise((resolve) => {
    channel.addEventListener("message", (event) => resolve(event.data), { once: true });
    channel.postMessageWithAdditionalObjects(text, objects);
  });
)JS";

// The real drag moves the X pointer, which other suites running at the same time
// on the shared display would disturb: this suite gets an X server of its own when
// the process has not opened a display yet.
class PrivateDisplay {
  public:
    PrivateDisplay() {
        if (gdk_display_get_default() != nullptr) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd_text = std::to_string(fds[1]);
        const gchar* argv[] = {"Xvfb",         "-displayfd", fd_text.c_str(), "-screen", "0",
                               "1280x1024x24", "-nolisten",  "tcp",           nullptr};
        GError* error = nullptr;
        const gboolean started = g_spawn_async(
            nullptr, const_cast<gchar**>(argv), nullptr,
            GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_LEAVE_DESCRIPTORS_OPEN | G_SPAWN_DO_NOT_REAP_CHILD |
                        G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
            nullptr, nullptr, &pid_, &error);
        close(fds[1]);
        if (!started) {
            g_clear_error(&error);
            close(fds[0]);
            return;
        }
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_.emplace("DISPLAY", ":" + number);
    }
    ~PrivateDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

  private:
    GPid pid_ = 0;
    std::optional<vq::testing::ScopedEnv> display_;
};

class DirectoryDropPluginTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        display_ = std::make_unique<PrivateDisplay>();
        assets_ = std::make_unique<vq::testing::AssetTableBuilder>();
        assets_->add("/index.html", kPage);
        fw::Context context;
        context.package.name = "Drop Test";
        context.assets = assets_->table();
        auto built = fw::AppBuilder().plugin(directory_drop_plugin()).build(std::move(context));
        ASSERT_TRUE(built.has_value()) << built.error();
        app_ = std::make_unique<fw::App>(std::move(*built));
        driver_ = std::make_unique<vq::testing::WebViewDriver>(*app_);
        for (const char* label : {"main", "main-2"}) {
            fw::WindowConfig config;
            config.label = label;
            config.width = 400;
            config.height = 300;
            config.native_drag_drop = false;  // as the application's windows: the page takes drops
            ASSERT_TRUE(app_->handle().create_window(config).has_value());
            ASSERT_TRUE(driver_->wait_loaded(label));
        }
    }
    static void TearDownTestSuite() {
        driver_.reset();
        app_.reset();
        assets_.reset();
        display_.reset();
    }

    static WebKitWebView* view(const std::string& label) { return app_->handle().window(label)->web_view(); }

    static nlohmann::json request(const std::string& label, const std::string& text,
                                  const nlohmann::json& items) {
        const std::string body = "const text = " + nlohmann::json(text).dump() +
                                 ";\nconst items = " + items.dump() + ";\n" + kRequestScript;
        auto answer = driver_->run(label, body);
        EXPECT_TRUE(answer.has_value()) << answer.error();
        return answer.value_or(nullptr);
    }

    static inline std::unique_ptr<PrivateDisplay> display_;
    static inline std::unique_ptr<vq::testing::AssetTableBuilder> assets_;
    static inline std::unique_ptr<fw::App> app_;
    static inline std::unique_ptr<vq::testing::WebViewDriver> driver_;
};

TEST_F(DirectoryDropPluginTest, EveryWindowAnswersFromItsOwnLastDrop) {
    vq::testing::TempDir dir;
    const auto file = (dir.path() / "a.pdf").string();
    vq::testing::write_text_file(file, "pdf");
    std::filesystem::create_directory(dir.path() / "Folder");
    const auto folder = (dir.path() / "Folder").string();
    record_drop(view("main-2"), {file, folder});

    EXPECT_EQ(
        request("main-2", R"({"type":"tarnwell-file-drop","requestId":"r1"})", {"a.pdf", "Folder", nullptr}),
        nlohmann::json({{"paths", {file, nullptr, nullptr}},
                        {"requestId", "r1"},
                        {"type", "tarnwell-file-drop-result"}}));
    EXPECT_EQ(
        request("main-2", R"(["tarnwell-folder-drop","r2"])", {"Folder"}),
        nlohmann::json({{"path", folder}, {"requestId", "r2"}, {"type", "tarnwell-folder-drop-result"}}));
    // The other window saw no drop.
    EXPECT_EQ(
        request("main", R"(["tarnwell-file-drop","r3"])", {"a.pdf"}),
        nlohmann::json({{"paths", {nullptr}}, {"requestId", "r3"}, {"type", "tarnwell-file-drop-result"}}));
    EXPECT_EQ(request("main", R"(["tarnwell-file-drop","r4"])", nlohmann::json::array()),
              nlohmann::json({{"paths", nlohmann::json::array()},
                              {"requestId", "r4"},
                              {"type", "tarnwell-file-drop-result"}}));
}

// Requests posted straight to the handler, as the web process extension posts them.
TEST_F(DirectoryDropPluginTest, IgnoresObjectsAndPagesOutsideTheApplication) {
    const std::string post = R"JS(
      return await window.webkit.messageHandlers.vqDirectoryDrop.postMessage({ message, items: [] });
    )JS";
    const auto run = [](const std::string& label, const std::string& body) {
        return driver_->run(label, body, webext::kDropWorld);
    };
    auto as_object = run("main", "const message = {type: 'tarnwell-file-drop', requestId: 'r'};" + post);
    ASSERT_TRUE(as_object.has_value()) << as_object.error();
    EXPECT_TRUE(as_object->is_null()) << *as_object;

    fw::WindowConfig config;
    config.label = "outside";
    ASSERT_TRUE(app_->handle().create_window(config).has_value());
    ASSERT_TRUE(driver_->wait_loaded("outside"));
    webkit_web_view_load_html(view("outside"), "<p>elsewhere</p>", "https://example.org/");
    ASSERT_TRUE(app_->run_until(
        [] {
            return g_strcmp0(webkit_web_view_get_uri(view("outside")), "https://example.org/") == 0 &&
                   !webkit_web_view_is_loading(view("outside"));
        },
        vq::testing::WebViewDriver::kLimit));
    auto outside = run("outside", "const message = '[\"tarnwell-file-drop\",\"r\"]';" + post);
    ASSERT_TRUE(outside.has_value()) << outside.error();
    EXPECT_TRUE(outside->is_null()) << *outside;
    auto inside = run("main", "const message = '[\"tarnwell-file-drop\",\"r\"]';" + post);
    ASSERT_TRUE(inside.has_value()) << inside.error();
    EXPECT_EQ(*inside, R"({"paths":[],"requestId":"r","type":"tarnwell-file-drop-result"})");
}

TEST_F(DirectoryDropPluginTest, FramesInsideThePageFindNoDropChannel) {
    vq::testing::TempDir dir;
    const auto file = (dir.path() / "secret.pdf").string();
    vq::testing::write_text_file(file, "pdf");
    record_drop(view("main"), {file});
    // Each frame looks for a way of its own to ask for the last drop's paths and
    // tries it; the top-level page keeps its channel.
    const auto result = driver_->run("main", std::string(vq::testing::kProbeEachFrame) + R"JS(
      const probe = `<script>
        (async () => {
          const handler = window.webkit && window.webkit.messageHandlers &&
                          window.webkit.messageHandlers.vqDirectoryDrop;
          const out = { handler: typeof handler, channel: typeof window.__VQ_DROP_CHANNEL__,
                        pageChannel: typeof window.__VQ_DIRECTORY_DROP__ };
          try {
            out.answer = handler ? await handler.postMessage({
              message: JSON.stringify({ type: 'tarnwell-file-drop', requestId: 'f' }), items: [] }) : null;
          } catch (error) { out.answer = null; }
          parent.postMessage(out, '*');
        })();
      <\/script>`;
      return await probeEachFrame(probe);
    )JS");
    ASSERT_TRUE(result.has_value()) << result.error();
    for (const char* frame : {"srcdoc", "sandboxed", "data"}) {
        EXPECT_EQ((*result)[frame], (nlohmann::json{{"handler", "undefined"},
                                                    {"channel", "undefined"},
                                                    {"pageChannel", "undefined"},
                                                    {"answer", nullptr}}))
            << frame;
    }
    EXPECT_EQ(
        request("main", R"(["tarnwell-file-drop","top"])", nlohmann::json::array()),
        nlohmann::json({{"paths", {file}}, {"requestId", "top"}, {"type", "tarnwell-file-drop-result"}}));
    record_drop(view("main"), {});
}

std::string offered_uri;

void offer_uri(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer) {
    const gchar* uris[] = {offered_uri.c_str(), nullptr};
    gtk_selection_data_set_uris(selection, const_cast<gchar**>(uris));
}

// A real drag: another window offers a file's URI, the pointer carries it onto the
// web view and lets go. WebKit still gets the drop (the page's drop listener runs)
// while the plugin records the path, which then answers the page's request.
TEST_F(DirectoryDropPluginTest, RecordsARealDropThatThePageStillReceives) {
    vq::testing::TempDir dir;
    const auto file = (dir.path() / "dragged.pdf").string();
    vq::testing::write_text_file(file, "pdf");
    offered_uri = "file://" + file;

    GtkWidget* source_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* source = gtk_button_new_with_label("drag");
    gtk_widget_set_size_request(source, 100, 100);
    GtkTargetEntry target{const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(source, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
    g_signal_connect(source, "drag-data-get", G_CALLBACK(offer_uri), nullptr);
    gtk_container_add(GTK_CONTAINER(source_window), source);
    gtk_window_move(GTK_WINDOW(source_window), 600, 0);
    GtkWindow* target_window = app_->handle().window("main")->gtk_window();
    gtk_window_move(target_window, 0, 0);
    gtk_widget_show_all(source_window);
    // Only the target window may lie under the pointer's path.
    for (const auto& label : app_->handle().window_labels()) {
        if (label != "main") gtk_widget_hide(GTK_WIDGET(app_->handle().window(label)->gtk_window()));
    }
    gtk_window_present(target_window);
    gdk_window_raise(gtk_widget_get_window(GTK_WIDGET(target_window)));
    driver_->settle(std::chrono::milliseconds(500));

    auto move = [&](int x, int y) {
        testing::fake_pointer_motion(x, y);
        driver_->settle(std::chrono::milliseconds(20));
    };
    auto button = [&](bool press) {
        testing::fake_button_1(press);
        driver_->settle(std::chrono::milliseconds(50));
    };
    move(650, 50);
    button(true);
    for (int x = 640; x >= 200; x -= 20) move(x, 100);
    // A user lets go once the page shows it takes the drag: WebKit drops only on a page
    // whose answer to the drag it has, which a busy page process may not have sent yet.
    const auto over = driver_->run("main", R"JS(
      while (window.dragovers === 0) await new Promise((resolve) => setTimeout(resolve, 10));
      return window.dragovers;
    )JS");
    ASSERT_TRUE(over.has_value()) << over.error();
    driver_->settle(std::chrono::milliseconds(200));
    button(false);
    ASSERT_TRUE(app_->run_until([] { return !last_drop_paths(view("main")).empty(); },
                                vq::testing::WebViewDriver::kLimit));
    EXPECT_EQ(last_drop_paths(view("main")), std::vector<std::string>{file});
    // The dropped file is handed over: the page may read it through the fs commands.
    EXPECT_TRUE(app_->handle().fs_scope().allows(file));
    vq::testing::write_text_file(dir.path() / "beside.pdf", "pdf");
    EXPECT_FALSE(app_->handle().fs_scope().allows(dir.path() / "beside.pdf"));
    // The shell records the drop before WebKit hands it to the page's process, so the
    // page's listener may run a moment later on a busy machine.
    auto drops = driver_->run("main", "await window.dropped; return window.drops;");
    ASSERT_TRUE(drops.has_value()) << drops.error();
    ASSERT_EQ(drops->size(), 1u) << *drops;
    EXPECT_EQ((*drops)[0], nlohmann::json::parse(R"(["text/uri-list","text/html"])"));
    EXPECT_EQ(request("main", R"(["tarnwell-file-drop","d"])", {"dragged.pdf"}),
              nlohmann::json({{"paths", {file}}, {"requestId", "d"}, {"type", "tarnwell-file-drop-result"}}));
    // The page saw no addresses, so it asks for the whole drop without naming items.
    EXPECT_EQ(request("main", R"(["tarnwell-file-drop","e"])", nlohmann::json::array()),
              nlohmann::json({{"paths", {file}}, {"requestId", "e"}, {"type", "tarnwell-file-drop-result"}}));
    gtk_widget_destroy(source_window);
}

}  // namespace
}  // namespace vq::app::directory_drop
