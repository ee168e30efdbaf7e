/*
 * Runs the resolver against small tables made by a builder, and the MIME lookup against plain
 * paths. The cases pin the order of the fallbacks, the refusal when the last one is missing, and
 * how an extension is cut from a path.
 */
#include "framework/assets/asset_resolver.h"

#include <gtest/gtest.h>

#include "asset_table_builder.h"
#include "framework/assets/mime_type.h"

namespace vq::fw {
namespace {

TEST(AssetResolver, FollowsTheFallbackChain) {
    vq::testing::AssetTableBuilder builder;
    // "/settings.html" and "/settings/index.html" both exist, so the cases below show which one
    // wins: the ".html" file, even for "/settings/". The wasm bytes need an explicit length
    // because they begin with a zero byte.
    builder.add("/index.html", "<main>app</main>")
        .add("/merge.html", "merge")
        .add("/settings.html", "settings")
        .add("/settings/index.html", "settings folder")
        .add("/docs/index.html", "docs")
        .add("/assets/pdfium.wasm", std::string_view("\0asm", 4))
        .add("/locales/de-DE/translation.toml", "x = 1");
    const auto table = builder.table();
    struct Case {
        const char* request;
        const char* served;
    };
    for (const auto& c : {Case{"/merge", "/merge.html"}, Case{"/settings", "/settings.html"},
                          Case{"/settings/", "/settings.html"}, Case{"/docs", "/docs/index.html"},
                          Case{"/view/anything", "/index.html"}, Case{"/", "/index.html"},
                          Case{"", "/index.html"}, Case{"/assets/pdfium.wasm", "/assets/pdfium.wasm"}}) {
        const auto* asset = resolve_asset(table, c.request);
        // Stops the test here, since the next line reads through the pointer.
        ASSERT_NE(asset, nullptr) << c.request;
        EXPECT_EQ(asset->path, c.served) << c.request;
    }
    auto served = serve_asset(table, "/merge");
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(served->bytes, "merge");
    EXPECT_EQ(served->mime_type, "text/html");
    // An exact match is served under its own type, without falling back.
    EXPECT_EQ(serve_asset(table, "/assets/pdfium.wasm")->mime_type, "application/wasm");
}

TEST(AssetResolver, AnswersNothingWithoutTheApplicationPage) {
    vq::testing::AssetTableBuilder builder;
    builder.add("/merge.html", "merge");
    // "/merge.html" alone does not help: "/unknown" runs through all candidates and the last,
    // "/index.html", is missing too.
    EXPECT_EQ(resolve_asset(builder.table(), "/unknown"), nullptr);
    EXPECT_FALSE(serve_asset(builder.table(), "/unknown").has_value());
}

TEST(MimeType, ByExtension) {
    struct Case {
        const char* path;
        const char* type;
    };
    // "WASM" shows that case is ignored, "bcmap" is an unknown extension, "LICENSE" has none, and
    // in "/dir.v2/file" the dot belongs to the folder and must not count.
    for (const auto& c :
         {Case{"/a.js", "text/javascript"}, Case{"/a.mjs", "text/javascript"},
          Case{"/pdfium.WASM", "application/wasm"}, Case{"/t.toml", "application/toml"},
          Case{"/m.json", "application/json"}, Case{"/s.css", "text/css"}, Case{"/i.html", "text/html"},
          Case{"/f.woff2", "font/woff2"}, Case{"/f.ttf", "font/ttf"}, Case{"/p.png", "image/png"},
          Case{"/p.svg", "image/svg+xml"}, Case{"/cmaps/78-H.bcmap", "application/octet-stream"},
          Case{"/LICENSE", "application/octet-stream"}, Case{"/dir.v2/file", "application/octet-stream"}}) {
        EXPECT_EQ(mime_type_for_path(c.path), c.type) << c.path;
    }
}

}  // namespace
}  // namespace vq::fw
