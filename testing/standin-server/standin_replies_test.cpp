// Tool replies: the default echo, each scripted kind, and the request journal.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "standin_journal.h"
#include "standin_replies.h"
#include "standin_test_server.h"

namespace vq::standin {
namespace {

using nlohmann::json;

// The last segment, "rotate-pdf", shows up in the file names the tests expect.
const std::string kRotate = "/api/v1/general/rotate-pdf";

// Unpacks an archive into a map from path to content. The map sorts by path and keeps one entry
// per path, so comparisons do not depend on the order in the archive.
std::map<std::string, std::string> zip_entries(const std::string& zip) {
    std::map<std::string, std::string> entries;
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    EXPECT_EQ(archive_read_open_memory(reader.get(), zip.data(), zip.size()), ARCHIVE_OK);
    archive_entry* entry = nullptr;
    // The loop ends at the first result other than ARCHIVE_OK, so an archive that breaks off early
    // shows up as missing entries in the caller's comparison.
    while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
        // archive_read_data fills a buffer the caller supplies, so the string gets its full size
        // first.
        std::string content(static_cast<std::size_t>(archive_entry_size(entry)), '\0');
        archive_read_data(reader.get(), content.data(), content.size());
        entries[archive_entry_pathname(entry)] = content;
    }
    return entries;
}

// Only "fileInput" carries a file name and so counts as a file; the two parts with an empty one
// are plain form values. The echoed base name is therefore "report".
httplib::MultipartFormDataItems report_upload() {
    return {{"fileInput", "%PDF-1.7 report", "report.pdf", "application/pdf"},
            {"fileId", "3f2a1c9e-0000-4000-8000-000000000001", "", ""},
            {"angle", "90", "", ""}};
}

// With no fixtures written, the default echo answers: "report" from the file name and "rotate-pdf"
// from the path join to "report_rotate-pdf.pdf".
TEST(StandinReplies, EchoTheFirstFileNamedAfterTheInputAndThePath) {
    test::ServedStandin standin;
    auto client = standin.client();
    auto reply = client.Post(kRotate, report_upload());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "%PDF-1.7 report");
    EXPECT_EQ(reply->get_header_value("Content-Type"), "application/pdf");
    EXPECT_EQ(reply->get_header_value("Content-Disposition"), "attachment; filename=\"report_rotate-pdf.pdf\"");
    EXPECT_EQ(client.Post(kRotate, "{}", "application/json")->status, 400) << "tool calls are multipart";
}

// Sends the same upload for each case and changes only the scripted reply, so a difference in the
// answer comes from the fixture alone.
TEST(StandinReplies, ScriptedKindsAnswerAsTheFixtureSays) {
    test::ServedStandin standin;
    auto client = standin.client();
    struct Case {
        json reply;
        int status;
        std::string type;
        std::string disposition;
        std::string body;
    };
    // An empty expected type or disposition means the header is absent, since get_header_value
    // gives "" then. In the third case four characters are replaced: the first quote gives "_",
    // and the second quote with CR and LF gives "___". The JSON body is expected with its keys in
    // alphabetical order, because nlohmann::json sorts object keys, although the case lists
    // "message" first.
    const Case cases[] = {
        {{{"kind", "bytes"}, {"text", "hello"}, {"type", "text/plain"}, {"name", "a.txt"}, {"nameStar", "é.txt"}},
         // The client library percent-decodes header values; the wire form is checked below.
         200, "text/plain", "attachment; filename=\"a.txt\"; filename*=UTF-8''\xC3\xA9.txt", "hello"},
        {{{"kind", "bytes"}, {"base64", "JVBERg=="}, {"type", "application/pdf"}, {"disposition", "inline"}},
         200, "application/pdf", "inline", "%PDF"},
        {{{"kind", "bytes"}, {"text", "x"}, {"name", "say \"hi\"\r\n.pdf"}},
         200, "application/octet-stream", "attachment; filename=\"say _hi___.pdf\"", "x"},
        {{{"kind", "empty"}, {"delayMs", 20}}, 200, "", "", ""},
        {{{"kind", "status"}, {"status", 422}, {"json", {{"message", "bad"}, {"errorFileIds", {"id-1"}}, {"errorCode", "E004"}}}},
         422, "application/json", "", R"({"errorCode":"E004","errorFileIds":["id-1"],"message":"bad"})"},
        {{{"kind", "status"}, {"status", 500}, {"text", "boom"}}, 500, "text/plain", "", "boom"},
        {{{"kind", "echo"}}, 200, "application/pdf", "attachment; filename=\"report_rotate-pdf.pdf\"", "%PDF-1.7 report"},
    };
    for (const auto& c : cases) {
        // The fixtures are rewritten while the server runs, and the next request must already see
        // them. Each path maps to a list of replies, here with one entry.
        standin.write_fixtures({{"replies", {{kRotate, {c.reply}}}}});
        auto reply = client.Post(kRotate, report_upload());
        ASSERT_TRUE(reply) << c.reply;
        EXPECT_EQ(reply->status, c.status) << c.reply;
        EXPECT_EQ(reply->get_header_value("Content-Type"), c.type) << c.reply;
        EXPECT_EQ(reply->get_header_value("Content-Disposition"), c.disposition) << c.reply;
        EXPECT_EQ(reply->body, c.body) << c.reply;
    }
}

TEST(StandinReplies, ZipsHoldCopiesOrAnHtmlPage) {
    test::ServedStandin standin;
    auto client = standin.client();
    // Two replies are listed for one path: the first POST below gets the "zip" reply and the
    // second gets "zipWithHtml".
    standin.write_fixtures({{"replies", {{kRotate, {{{"kind", "zip"}, {"copies", 3}}, {{"kind", "zipWithHtml"}}}}}}});

    auto copies = client.Post(kRotate, report_upload());
    ASSERT_TRUE(copies);
    EXPECT_EQ(copies->get_header_value("Content-Type"), "application/zip");
    EXPECT_EQ(copies->get_header_value("Content-Disposition"), "attachment; filename=\"report_rotate-pdf.zip\"");
    // Copies are numbered from 1, and each holds the uploaded bytes unchanged.
    EXPECT_EQ(zip_entries(copies->body), (std::map<std::string, std::string>{{"report_1.pdf", "%PDF-1.7 report"},
                                                                             {"report_2.pdf", "%PDF-1.7 report"},
                                                                             {"report_3.pdf", "%PDF-1.7 report"}}));

    auto html = client.Post(kRotate, report_upload());
    ASSERT_TRUE(html);
    auto entries = zip_entries(html->body);
    ASSERT_EQ(entries.size(), 1U);
    // The entry takes the upload's base name with ".html", while the archive itself is still named
    // after the path segment.
    EXPECT_EQ(entries.begin()->first, "report.html");
    EXPECT_TRUE(entries.begin()->second.starts_with("<!DOCTYPE html>"));
}

TEST(StandinReplies, JournalRecordsEveryRequestWithItsPartsInOrder) {
    test::ServedStandin standin;
    auto client = standin.client();
    httplib::Headers browser{{"X-Browser-Id", "browser-1"}};
    client.Get("/api/v1/config/endpoint-enabled?endpoint=rotate-pdf", browser);
    // A plain value stands between two files of the same field name, and "b.pdf" comes before
    // "a.pdf". Grouping the parts by name or sorting them by file name would change the order and
    // fail the comparison below.
    httplib::MultipartFormDataItems upload{{"fileInput", "second", "b.pdf", "application/pdf"},
                                           {"angle", "90", "", ""},
                                           {"fileInput", "first", "a.pdf", "application/pdf"}};
    client.Post(kRotate, browser, upload);

    auto journal = standin.journal();
    ASSERT_EQ(journal.size(), 2U);
    EXPECT_EQ(journal[0]["method"], "GET");
    EXPECT_EQ(journal[0]["query"], json({{"endpoint", "rotate-pdf"}}));
    EXPECT_EQ(journal[0]["browserId"], "browser-1");
    EXPECT_EQ(journal[1]["path"], kRotate);
    // A file part is journaled by size and digest without its content, while a form value also has
    // its text under "value" and a null "fileName". Sizes are in bytes: 6 for "second", 5 for
    // "first".
    EXPECT_EQ(journal[1]["parts"],
              json::array({{{"name", "fileInput"},
                            {"fileName", "b.pdf"},
                            {"type", "application/pdf"},
                            {"size", 6},
                            {"sha256", sha256_hex("second")}},
                           {{"name", "angle"}, {"fileName", nullptr}, {"type", ""}, {"size", 2},
                            {"sha256", sha256_hex("90")}, {"value", "90"}},
                           {{"name", "fileInput"},
                            {"fileName", "a.pdf"},
                            {"type", "application/pdf"},
                            {"size", 5},
                            {"sha256", sha256_hex("first")}}}));
    // The digests above are computed with sha256_hex itself, so this fixed one is what ties the
    // function to SHA-256.
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// A report is accepted with 200 unless the fixtures script another answer for its path. Rejected
// requests must reach the journal too, so a test can still see what was sent.
TEST(StandinReplies, FailureReportsAreJournaledAndCanBeRejected) {
    test::ServedStandin standin;
    auto client = standin.client();
    const std::string reports = "/api/v1/file-run-events/reports";
    const std::string report = R"({"operation":"rotate","errorCode":"E004","fileIds":["f1"],"detail":"bad"})";
    EXPECT_EQ(client.Post(reports, report, "application/json")->status, 200);
    standin.write_fixtures(
        {{"replies", {{reports, {{{"kind", "status"}, {"status", 400}, {"json", {{"detail", "unknown operation"}}}}}}}}});
    auto rejected = client.Post(reports, report, "application/json");
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->status, 400);
    EXPECT_EQ(json::parse(rejected->body)["detail"], "unknown operation");
    // A body that is not JSON is refused with 400 without any scripted reply for this path.
    EXPECT_EQ(client.Post("/api/v1/file-run-events/removed-files", "not json", "text/plain")->status, 400);

    auto journal = standin.journal();
    // One accepted and two rejected requests make three entries, in the order they were sent.
    ASSERT_EQ(journal.size(), 3U);
    // A JSON body is journaled as parsed JSON, and one that cannot be parsed is kept as a plain
    // string.
    EXPECT_EQ(journal[0]["body"], json::parse(report));
    EXPECT_EQ(journal[2]["body"], "not json");
}

// Calls the function directly, because the client would decode the percent escapes before a test
// could see them. An empty name leaves out its own parameter. In the extended name each UTF-8 byte
// of "é" is escaped separately and the space becomes "%20", while letters, digits and the dot
// stay.
TEST(StandinReplies, AttachmentHeaderEncodesTheExtendedName) {
    EXPECT_EQ(attachment_header("a.pdf"), "attachment; filename=\"a.pdf\"");
    EXPECT_EQ(attachment_header("", "r\xC3\xA9sum\xC3\xA9 1.pdf"), "attachment; filename*=UTF-8''r%C3%A9sum%C3%A9%201.pdf");
}

}  // namespace
}  // namespace vq::standin
