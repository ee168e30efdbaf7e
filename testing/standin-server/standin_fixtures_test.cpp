// The fixture file: boot answers, availability and reply lists, read again on every request.
#include <gtest/gtest.h>

#include "standin_test_server.h"

namespace vq::standin {
namespace {

using nlohmann::json;

// Fetches a path, query included, and checks the status. A body that is not JSON comes back as a
// discarded value instead of throwing, so error replies can be checked by status alone.
json get_json(httplib::Client& client, const std::string& path, int expected_status = 200) {
    auto reply = client.Get(path);
    EXPECT_TRUE(reply) << path;
    // EXPECT_TRUE does not end the function, so this return keeps a failed request from being
    // dereferenced below.
    if (!reply) return nullptr;
    EXPECT_EQ(reply->status, expected_status) << path;
    return json::parse(reply->body, nullptr, false);
}

// Goes through four states with one running server: no file, a full fixture, one that forces a
// status, and one that is no JSON object. No restart lies between them, so the answers must come
// from the file as it stands at each request.
TEST(StandinFixtures, BootAnswersFollowTheFixtureFileAsItIsNow) {
    test::ServedStandin standin;
    auto client = standin.client();
    // No file: the built-in answers.
    EXPECT_EQ(get_json(client, "/api/v1/config/app-config")["appNameNavbar"], "Tarnwell PDF (stand-in)");
    EXPECT_EQ(get_json(client, "/api/v1/config/endpoint-enabled?endpoint=rotate-pdf"), true);
    EXPECT_EQ(get_json(client, "/api/v1/config/endpoints-availability"), json::object());

    // One write sets all the overrides; the checks below pair an overridden name with one left
    // out, to show that the rest keeps its built-in answer.
    standin.write_fixtures({{"appConfig", {{"enableLogin", true}, {"storageEnabled", true}}},
                            {"endpointsAvailability", {{"rotate-pdf", {{"enabled", false}, {"reason", "DISABLED"}}}}},
                            {"endpointEnabled", {{"rotate-pdf", false}}},
                            {"groupEnabled", {{"LibreOffice", false}}},
                            {"loginDisclaimer", {{"enabled", true}, {"content", "# Terms"}}},
                            {"footerInfo", {{"termsAndConditions", "https://example.invalid/terms"}}}});
    json config = get_json(client, "/api/v1/config/app-config");
    EXPECT_EQ(config["enableLogin"], true);
    EXPECT_EQ(config["storageEnabled"], true);
    EXPECT_EQ(config["defaultLocale"], "en-GB") << "overrides merge over the defaults";
    EXPECT_EQ(get_json(client, "/api/v1/config/endpoints-availability"),
              json({{"rotate-pdf", {{"enabled", false}, {"reason", "DISABLED"}}}}));
    EXPECT_EQ(get_json(client, "/api/v1/config/endpoint-enabled?endpoint=rotate-pdf"), false);
    // merge-pdfs is not in the fixture, so it stays enabled while rotate-pdf is off.
    EXPECT_EQ(get_json(client, "/api/v1/config/endpoint-enabled?endpoint=merge-pdfs"), true);
    EXPECT_EQ(get_json(client, "/api/v1/config/group-enabled?group=LibreOffice"), false);
    EXPECT_EQ(get_json(client, "/api/v1/config/group-enabled?group=Ghostscript"), true);
    EXPECT_EQ(get_json(client, "/api/v1/config/login-disclaimer?lang=en-GB")["content"], "# Terms");
    EXPECT_EQ(get_json(client, "/api/v1/ui-data/footer-info")["termsAndConditions"], "https://example.invalid/terms");
    // Without the endpoint parameter the request is refused with 400, whatever the fixture says.
    get_json(client, "/api/v1/config/endpoint-enabled", 400);

    // Each write replaces the whole file, so the earlier overrides are gone here.
    standin.write_fixtures({{"endpointsAvailabilityStatus", 503}});
    get_json(client, "/api/v1/config/endpoints-availability", 503);

    // This is valid JSON but an array, so read_locked answers an empty object and rotate-pdf is
    // enabled again.
    standin.write_fixtures(json::array({1, 2}));
    EXPECT_EQ(get_json(client, "/api/v1/config/endpoint-enabled?endpoint=rotate-pdf"), true)
        << "a file that is not an object counts as none";
}

// Follows the per-path counter through running past the end of a list and through a change of the
// file.
TEST(StandinFixtures, ReplyListsRunInOrderRepeatTheLastAndRestartWhenTheFileChanges) {
    test::ServedStandin standin;
    auto client = standin.client();
    const std::string path = "/api/v1/general/rotate-pdf";
    json replies = json::array({{{"kind", "status"}, {"status", 500}, {"text", "first"}},
                                {{"kind", "status"}, {"status", 409}, {"text", "second"}}});
    standin.write_fixtures({{"replies", {{path, replies}}}});
    httplib::MultipartFormDataItems upload{{"fileInput", "%PDF-1.7 x", "a.pdf", "application/pdf"}};

    std::vector<std::string> bodies;
    // Three posts against two replies: the third finds the list used up and gets the last one
    // again.
    for (int i = 0; i < 3; ++i) bodies.push_back(client.Post(path, upload)->body);
    EXPECT_EQ(bodies, (std::vector<std::string>{"first", "second", "second"}));
    // The path has no list, so next_reply gives nothing and the server's default answer applies.
    EXPECT_EQ(client.Post("/api/v1/general/split-pages", upload)->status, 200) << "other paths echo";

    // The longer list changes the file's text, which clears the counts. Had they been kept, the
    // fourth post would take the new third entry, the empty reply, instead of "first".
    replies.push_back({{"kind", "empty"}});
    standin.write_fixtures({{"replies", {{path, replies}}}});
    EXPECT_EQ(client.Post(path, upload)->body, "first");
}

// The recommendations fixture is used in two forms: a list is the answer itself, and a number is
// the status that both the list route and its usage route reply with.
TEST(StandinFixtures, RecommendationsAndUsageFollowTheFixture) {
    test::ServedStandin standin;
    auto client = standin.client();
    const std::string path = "/api/v1/proprietary/ui-data/tool-recommendations";
    EXPECT_EQ(get_json(client, path + "?limit=12")["recommendations"], json::array());

    json list = json::array({{{"toolKey", "compress"}, {"score", 0.9}}});
    standin.write_fixtures({{"recommendations", list}});
    EXPECT_EQ(get_json(client, path + "?limit=12&currentTool=rotate")["recommendations"], list);
    auto usage = client.Post(path + "/usage", R"({"toolKey":"rotate","priorChains":[]})", "application/json");
    ASSERT_TRUE(usage);
    EXPECT_EQ(usage->status, 200);

    // The same key now holds a number, and the file is rewritten in each round, so the running
    // server has to switch from 404 to 501.
    for (int status : {404, 501}) {
        standin.write_fixtures({{"recommendations", status}});
        get_json(client, path + "?limit=12", status);
        EXPECT_EQ(client.Post(path + "/usage", "{}", "application/json")->status, status);
    }
    auto journal = standin.journal();
    ASSERT_FALSE(journal.empty());
    // Entries follow the order of the requests: 0 is the first GET, 1 the GET with currentTool and
    // 2 the usage post. A request added above would shift these indexes. Query values are recorded
    // as strings, hence "12".
    EXPECT_EQ(journal[1]["query"], json({{"limit", "12"}, {"currentTool", "rotate"}}));
    EXPECT_EQ(journal[2]["body"]["toolKey"], "rotate");
}

}  // namespace
}  // namespace vq::standin
