/*
 * Drives the phone-transfer session routes and the web-root files over HTTP, with decoded_segments
 * also called directly. A session has to be created before its files can be sent, listed or
 * downloaded, and the tests follow it through upload, deletion and expiry. A missing session
 * answers 404, while an expired one still validates with 200 but "valid" false and refuses other
 * calls with 410.
 */
#include <gtest/gtest.h>

#include <string>

#include "standin_phone_routes.h"
#include "standin_test_server.h"

namespace {

using nlohmann::json;
using vq::standin::test::ServedStandin;

// Needs a result that holds a response; json::parse throws on a body that is not JSON, which fails
// the calling test.
json body(const httplib::Result& result) { return json::parse(result->body); }

// The path is split at "/" before decoding, so "..%2F..%2Fstorage%2Ffiles" stays one segment, and
// the query after "?" is dropped.
TEST(StandinPhone, SegmentsAreDecodedOneByOne) {
    EXPECT_EQ(vq::standin::decoded_segments("/a/..%2F..%2Fstorage%2Ffiles/b%23c.jpg?x=1"),
              (std::vector<std::string>{"a", "../../storage/files", "b#c.jpg"}));
}

TEST(StandinPhone, SessionTakesFilesByTheirExactNamesUntilDeleted) {
    ServedStandin standin;
    auto client = standin.client();
    auto created = client.Post("/api/v1/mobile-scanner/create-session/s-1");
    ASSERT_EQ(created->status, 200);
    EXPECT_GT(body(created)["expiresAt"].get<long long>(), 0);
    EXPECT_TRUE(body(client.Get("/api/v1/mobile-scanner/validate-session/s-1"))["valid"]);

    // "#" would start a fragment and "/" would split the path, so both names come back only if
    // upload keeps them untouched and download decodes a whole segment.
    httplib::MultipartFormDataItems parts = {{"files", "hash", "a#b.jpg", "image/jpeg"},
                                             {"files", "dots", "../../storage/files/7/download", "image/png"}};
    ASSERT_EQ(client.Post("/api/v1/mobile-scanner/upload/s-1", parts)->status, 200);
    json files = body(client.Get("/api/v1/mobile-scanner/files/s-1"))["files"];
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]["filename"], "a#b.jpg");
    EXPECT_EQ(files[1]["contentType"], "image/png");
    EXPECT_EQ(client.Get("/api/v1/mobile-scanner/download/s-1/a%23b.jpg")->body, "hash");
    EXPECT_EQ(client.Get("/api/v1/mobile-scanner/download/s-1/..%2F..%2Fstorage%2Ffiles%2F7%2Fdownload")->body,
              "dots");
    EXPECT_EQ(client.Get("/api/v1/mobile-scanner/download/s-1/missing.jpg")->status, 404);

    EXPECT_EQ(client.Delete("/api/v1/mobile-scanner/session/s-1")->status, 200);
    EXPECT_EQ(client.Get("/api/v1/mobile-scanner/validate-session/s-1")->status, 404);
    EXPECT_EQ(client.Get("/api/v1/mobile-scanner/files/s-1")->status, 404);
    EXPECT_EQ(client.Delete("/api/v1/mobile-scanner/session/s-1")->status, 404);
}

TEST(StandinPhone, WebRootFilesAreSentUncompressedWhateverTheBrowserAccepts) {
    vq::testing::TempDir root;
    // Text that compresses well, large enough that the library's brotli took seconds.
    std::string script;
    for (int line = 0; script.size() < 2'000'000; ++line)
        script += "var v" + std::to_string(line) + " = 1;\n";
    vq::testing::write_text_file(root.path() / "big.js", script);
    vq::testing::ScopedEnv web_root("VQ_STANDIN_WEB_ROOT", root.path().string());
    ServedStandin standin;
    auto client = standin.client();
    // With decompression off, the body compared below is what was sent, so a compressed reply
    // could not pass as the script.
    client.set_decompress(false);
    for (const char* accepted : {"gzip, deflate, br, zstd", "gzip", ""}) {
        auto result = client.Get("/big.js", {{"Accept-Encoding", accepted}});
        ASSERT_TRUE(result) << accepted;
        EXPECT_EQ(result->status, 200) << accepted;
        EXPECT_FALSE(result->has_header("Content-Encoding")) << accepted;
        EXPECT_EQ(result->get_header_value_count("Content-Type"), 1u) << accepted;
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/javascript") << accepted;
        EXPECT_EQ(result->body, script) << accepted;
    }
}

TEST(StandinPhone, ExpiredSessionIsInvalidAndRefusesUploads) {
    ServedStandin standin;
    // A lifetime of -1 ms puts the expiry before the creation time, so the session is expired at
    // once and the test needs no sleep.
    standin.write_fixtures({{"phoneSessionTtlMs", -1}});
    auto client = standin.client();
    ASSERT_EQ(client.Post("/api/v1/mobile-scanner/create-session/old")->status, 200);
    auto validated = client.Get("/api/v1/mobile-scanner/validate-session/old");
    EXPECT_EQ(validated->status, 200);
    EXPECT_FALSE(body(validated)["valid"]);
    httplib::MultipartFormDataItems parts = {{"files", "x", "late.jpg", "image/jpeg"}};
    EXPECT_EQ(client.Post("/api/v1/mobile-scanner/upload/old", parts)->status, 410);
    EXPECT_EQ(client.Get("/api/v1/mobile-scanner/files/old")->status, 410);
}

}  // namespace
