// The browser checks of the engines and thumbnails, run in a real WebKitGTK view:
// the harness build served from an asset table by the framework's own scheme, as
// the application serves its embedded front end (wasm streaming, the module worker,
// PDF.js resources and canvas work all go through that scheme).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "asset_table_builder.h"
#include "framework/app/app.h"
#include "web_view_driver.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, which the wasm and other binary assets need. An
// empty file gives an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// One app, window and page serve the whole suite, because a new view for each test would load the
// harness again. The tests therefore share the page's globals: a value left on window by one test
// is still there for the next, so each script resets the global it polls.
class EngineHarnessTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const fs::path root = VQ_ENGINE_HARNESS_DIST;
        ASSERT_TRUE(fs::exists(root / "e2e" / "harness.html")) << "harness build missing in " << root;
        assets_ = std::make_unique<vq::testing::AssetTableBuilder>();
        // The table must be filled before table() is called below. Each key is the path relative
        // to the build root with forward slashes and a leading slash, so root/e2e/harness.html
        // becomes "/e2e/harness.html", the form that config.page asks for.
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            assets_->add("/" + fs::relative(entry.path(), root).generic_string(), read_file(entry.path()));
        }
        vq::fw::Context context;
        context.package.name = "Engine Harness";
        context.package.version = "1.0.0";
        context.assets = assets_->table();
        auto built = vq::fw::AppBuilder().build(std::move(context));
        ASSERT_TRUE(built.has_value()) << built.error();
        app_ = std::make_unique<vq::fw::App>(std::move(*built));
        driver_ = std::make_unique<vq::testing::WebViewDriver>(*app_);
        vq::fw::WindowConfig config;
        config.label = "main";
        config.page = "/e2e/harness.html";
        ASSERT_TRUE(app_->handle().create_window(config).has_value());
        ASSERT_TRUE(driver_->wait_loaded("main"));
    }

    // Reverse order of construction: the driver was made from the app, and the app from the table
    // of the builder.
    static void TearDownTestSuite() {
        driver_.reset();
        app_.reset();
        assets_.reset();
    }

    // Runs a function body in the page, so a script has to return its value itself and may use
    // await. EXPECT is used because ASSERT cannot stand in a function that returns a value. A
    // failed script is reported as a test failure and gives JSON null, which callers must be ready
    // for.
    static nlohmann::json run(const std::string& body) {
        auto result = driver_->run("main", body);
        EXPECT_TRUE(result.has_value()) << result.error();
        return result.value_or(nullptr);
    }

    // Starts a promise in the page and polls for its value, so a slow step on a loaded
    // machine is not cut off by the driver's limit for one script.
    static nlohmann::json run_long(const std::string& promise) {
        // Undefined marks a promise that is still pending. A rejection is turned into an object
        // with ok set to false, so it ends the polling and reaches the caller as a failed outcome.
        // A promise that resolves to null or undefined cannot be told from a pending one, so what
        // is passed here should resolve to something else.
        run("window.__longResult = undefined; " + promise +
            ".then((value) => { window.__longResult = value ?? null; },"
            " (error) => { window.__longResult = { ok: false, error: String(error) }; }); return null;");
        nlohmann::json value = nullptr;
        // 600 polls with 500 ms between them give a limit of about five minutes, after which the
        // null value is returned.
        for (int polls = 0; polls < 600 && value.is_null(); polls++) {
            driver_->settle(std::chrono::milliseconds(500));
            value = run("return window.__longResult === undefined ? null : window.__longResult;");
        }
        return value;
    }

    static inline std::unique_ptr<vq::testing::AssetTableBuilder> assets_;
    static inline std::unique_ptr<vq::fw::App> app_;
    static inline std::unique_ptr<vq::testing::WebViewDriver> driver_;
};

// The page can be loaded before its module script has set window.vqHarness, so this looks for it
// up to 300 times, 50 ms apart, about 15 seconds. Null means that it never appeared, and the
// callers' is_array() check then fails.
constexpr const char* kWaitForHarness = R"JS(
  for (let tries = 0; tries < 300 && !window.vqHarness; tries++) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return window.vqHarness ? window.vqHarness.checkNames : null;
)JS";

TEST_F(EngineHarnessTest, RunsEveryBrowserCheck) {
    const auto names = run(kWaitForHarness);
    ASSERT_TRUE(names.is_array()) << "the harness did not start: " << names.dump();
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        // dump() gives the name quoted and escaped, which is also a valid JavaScript string
        // literal.
        const auto outcome = run_long("window.vqHarness.runCheck(" + name.dump() + ")");
        // The is_object() test comes first because value() throws on any other JSON type, such as
        // the null of a timeout. EXPECT lets the remaining checks run after one has failed.
        EXPECT_TRUE(outcome.is_object() && outcome.value("ok", false))
            << name.get<std::string>() << ": " << outcome.dump();
    }
}

TEST_F(EngineHarnessTest, ReadsBlobsAndCompilesPdfiumByStreaming) {
    std::string wasm;
    // The rest of the file name is left open, so the module is looked up by its prefix and
    // extension.
    for (const auto& entry : fs::directory_iterator(fs::path(VQ_ENGINE_HARNESS_DIST) / "assets")) {
        if (entry.path().extension() == ".wasm" && entry.path().filename().string().starts_with("pdfium-")) {
            wasm = "/assets/" + entry.path().filename().string();
        }
    }
    ASSERT_FALSE(wasm.empty());
    // The C++ string is closed inside the parentheses of fetch() to splice in the address as a
    // quoted literal. compileStreaming rejects a response whose type is not application/wasm, so
    // this covers the content type that the scheme sends as well as the body. The exports are
    // compared with a threshold to leave their exact number free.
    const auto outcome = run(R"JS(
      const blobText = await new Blob(['read me']).text();
      const response = await fetch()JS" + nlohmann::json(wasm).dump() + R"JS();
      const type = response.headers.get('content-type');
      const module = await WebAssembly.compileStreaming(response);
      return { blobText, type, exports: WebAssembly.Module.exports(module).length > 100 };
    )JS");
    EXPECT_EQ(outcome, (nlohmann::json{{"blobText", "read me"}, {"type", "application/wasm"}, {"exports", true}}));
}

}  // namespace


namespace {

// Benchmark figures in WebKitGTK (see bench/engines_bench.mjs); run on purpose with
// --gtest_also_run_disabled_tests --gtest_filter='*Benchmark*'.
TEST_F(EngineHarnessTest, DISABLED_BenchmarkFigures) {
    ASSERT_TRUE(run(kWaitForHarness).is_array());
    for (const char* bench : {"requestQueue", "thumbnailPair"}) {
        // The result is set to null before the start, so that the second benchmark does not pick
        // up the figures of the first.
        run(std::string("window.__benchResult = null; window.vqHarness.bench.") + bench +
            "().then((figures) => { window.__benchResult = figures; },"
            " (error) => { window.__benchResult = { error: String(error) }; }); return null;");
        nlohmann::json figures = nullptr;
        // 120 polls of 5 seconds allow about ten minutes, twice the limit of run_long. A rejected
        // benchmark ends the loop with an error object, which is printed like figures.
        for (int polls = 0; polls < 120 && figures.is_null(); polls++) {
            driver_->settle(std::chrono::seconds(5));
            figures = run("return window.__benchResult;");
        }
        std::printf("%s (WebKitGTK): %s\n", bench, figures.dump().c_str());
    }
}

}  // namespace
