// The HTTP side of the stand-in server, as the front end will use it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "app/commands/backend/backend_commands.h"
#include "app/commands/backend/backend_test_helpers.h"
#include "install_standin.h"
#include "test_support.h"

namespace vq::app::commands::backend {
namespace {

using vq::testing::ScopedEnv;
using vq::testing::TempDir;

class StandinContract : public ::testing::Test {
  protected:
    // Built before appdata, which reads its path.
    TempDir data;
    ScopedEnv appdata{"APPDATA", data.path().string()};
    TempDir resources;

    // Runs even after a failed ASSERT and before the members are destroyed, so the server is
    // stopped while its folders still exist.
    void TearDown() override { stop_backend_on_exit(); }

    // Installs the server, starts it and waits for its port, which is not known in advance.
    // Googletest allows ASSERT only in functions returning void, hence EXPECT here; after a
    // failure value_or(0) still yields a client, and the caller's own ASSERT on the reply ends the
    // test.
    httplib::Client start_server() {
        vq::testing::install_standin_server(resources.path());
        EXPECT_TRUE(start_backend({std::string("saas"), false, resources.path()}).has_value());
        EXPECT_TRUE(test::eventually([] { return get_backend_port().has_value(); }));
        return httplib::Client("127.0.0.1", get_backend_port().value_or(0));
    }

    // The empty file name and type make fileId an ordinary form field beside the uploaded file.
    static httplib::MultipartFormDataItems one_pdf_upload() {
        return {{"fileInput", "%PDF-1.4 in", "scan.pdf", "application/pdf"},
                {"fileId", "3f2a1c9e-0000-4000-8000-000000000001", "", ""}};
    }
};

TEST_F(StandinContract, GrantsCorsToTheAppOriginOnly) {
    auto client = start_server();
    auto app = client.Get("/api/v1/config/app-config", {{"Origin", "tauri://localhost"}});
    ASSERT_TRUE(app);
    EXPECT_EQ(app->status, 200);
    // The exact origin is required, because browsers reject a "*" here when credentials are
    // allowed.
    EXPECT_EQ(app->get_header_value("Access-Control-Allow-Origin"), "tauri://localhost");
    EXPECT_EQ(app->get_header_value("Access-Control-Allow-Credentials"), "true");
    // The page reads reply names from Content-Disposition; other exposed headers are the routes' own.
    EXPECT_TRUE(app->get_header_value("Access-Control-Expose-Headers").starts_with("Content-Disposition"));

    // A foreign origin still gets a reply; without the header, a browser keeps it from the page.
    auto other = client.Get("/api/v1/config/app-config", {{"Origin", "http://localhost"}});
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));

    // The request a browser sends by itself before a cross-origin call that carries a custom
    // header such as x-browser-id.
    httplib::Request preflight;
    preflight.method = "OPTIONS";
    preflight.path = "/api/v1/general/merge-pdfs";
    preflight.headers = {{"Origin", "tauri://localhost"},
                         {"Access-Control-Request-Method", "POST"},
                         {"Access-Control-Request-Headers", "x-browser-id"}};
    auto answer = client.send(preflight);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 204);
    EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"), "tauri://localhost");
    EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Headers"), "x-browser-id");
    // A substring test, since the list may name further methods.
    EXPECT_THAT(answer->get_header_value("Access-Control-Allow-Methods"), ::testing::HasSubstr("POST"));
}

TEST_F(StandinContract, AnswersTheBootEndpoints) {
    auto client = start_server();
    struct Case {
        std::string path;
        nlohmann::json expected;
    };
    // A bare true is a complete JSON document. The nested pairs in the last row become an object,
    // because each one starts with a string.
    const Case cases[] = {
        {"/api/v1/config/endpoint-enabled?endpoint=merge-pdfs", true},
        {"/api/v1/config/group-enabled?group=LibreOffice", true},
        {"/api/v1/config/endpoints-availability", nlohmann::json::object()},
        {"/api/v1/ui-data/footer-info", nlohmann::json::object()},
        {"/api/v1/config/login-disclaimer?lang=en-GB",
         {{"enabled", false}, {"showInAnonymousMode", false}, {"content", ""}}},
    };
    for (const auto& c : cases) {
        auto reply = client.Get(c.path);
        // Tests that a reply arrived at all, which must hold before it is dereferenced.
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, 200) << c.path;
        // Comparing parsed values leaves spacing and key order free.
        EXPECT_EQ(nlohmann::json::parse(reply->body), c.expected) << c.path;
    }
    auto report = client.Post("/api/v1/file-run-events/reports", R"({"operation":"merge","fileIds":[]})",
                              "application/json");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->status, 200);
    // A body that is not JSON must be refused, not quietly accepted.
    auto bad_report = client.Post("/api/v1/file-run-events/removed-files", "not json", "text/plain");
    ASSERT_TRUE(bad_report);
    EXPECT_EQ(bad_report->status, 400);
}

TEST_F(StandinContract, ToolCallsGetTheirInputBackNamedAfterTheTool) {
    auto client = start_server();
    auto reply = client.Post("/api/v1/misc/compress-pdf", one_pdf_upload());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), "application/pdf");
    // The name is the upload's stem, an underscore, the last path segment and the extension:
    // scan.pdf sent to compress-pdf gives scan_compress-pdf.pdf.
    EXPECT_EQ(reply->get_header_value("Content-Disposition"), "attachment; filename=\"scan_compress-pdf.pdf\"");
    EXPECT_EQ(reply->body, "%PDF-1.4 in");
}

TEST_F(StandinContract, RejectScenarioAnswers422WithTheFileIds) {
    // Set before start_server, because the server takes over the shell's environment when it is
    // spawned.
    ScopedEnv scenario("VQ_STANDIN_SCENARIO", "reject-tools");
    auto client = start_server();
    auto reply = client.Post("/api/v1/misc/compress-pdf", one_pdf_upload());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 422);
    // The id is the fileId field from one_pdf_upload, so the reply points at the rejected input.
    EXPECT_EQ(nlohmann::json::parse(reply->body)["errorFileIds"],
              nlohmann::json::array({"3f2a1c9e-0000-4000-8000-000000000001"}));
}

TEST_F(StandinContract, SlowHealthAnswersAfterAWhile) {
    // Two scenarios joined by a comma: the first drives the status checks, the second the log
    // check at the end.
    ScopedEnv scenario("VQ_STANDIN_SCENARIO", "slow-health,stderr-errors");
    auto client = start_server();
    // Sent as soon as the port is known, while the server still reports that it is not ready.
    auto early = client.Get("/api/v1/config/app-config");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->status, 503);
    // A request that gets no reply counts as not ready yet, so polling goes on.
    EXPECT_TRUE(test::eventually([&] {
        auto later = client.Get("/api/v1/config/app-config");
        return later && later->status == 200;
    }));
    EXPECT_TRUE(test::logged("🚨 CRITICAL: Missing Java dependencies!"));
}

}  // namespace
}  // namespace vq::app::commands::backend
