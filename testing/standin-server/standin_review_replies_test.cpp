// Replies of the security, review, conversion and OCR tools.
#include "standin_review_replies.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "standin_test_server.h"

namespace vq::standin {
namespace {

using nlohmann::json;

std::vector<std::string> entry_names(const std::string& zip) {
    std::vector<std::string> names;
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_memory(reader.get(), zip.data(), zip.size()) != ARCHIVE_OK) return names;
    archive_entry* entry = nullptr;
    while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK)
        names.emplace_back(archive_entry_pathname(entry));
    return names;
}

httplib::MultipartFormDataItems upload(const std::string& name, httplib::MultipartFormDataItems fields = {}) {
    fields.insert(fields.begin(), {"fileInput", "%PDF-1.7 input", name, "application/pdf"});
    return fields;
}

TEST(StandinReviewReplies, ConversionsAnswerTypedAndNamedForTheirTarget) {
    test::ServedStandin standin;
    auto client = standin.client();
    struct Case {
        std::string path;
        httplib::MultipartFormDataItems fields;
        json reply;
        std::string type;
        std::string disposition;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"/api/v1/convert/file/pdf",
         {},
         {{"kind", "convert"}},
         "application/pdf",
         "attachment; filename=\"q1.pdf\"",
         {}},
        {"/api/v1/convert/pdf/img",
         {{"singleOrMultiple", "single", "", ""}},
         {{"kind", "convert"}},
         "image/png",
         "attachment; filename=\"q1.png\"",
         {}},
        {"/api/v1/convert/pdf/img",
         {},
         {{"kind", "convert"}},
         "application/zip",
         "attachment; filename=\"q1.zip\"",
         {"q1_1.png", "q1_2.png"}},
        {"/api/v1/convert/pdf/html",
         {},
         {{"kind", "convert"}},
         "application/zip",
         "attachment; filename=\"q1.zip\"",
         {"q1.html", "q1_1.png"}},
        {"/api/v1/convert/pdf/word",
         {{"outputFormat", "docx", "", ""}},
         {{"kind", "convert"}},
         "application/octet-stream",
         "attachment; filename=\"q1.docx\"",
         {}},
        {"/api/v1/convert/pdf/markdown",
         {},
         {{"kind", "convert"}},
         "application/octet-stream",
         "attachment; filename=\"q1.md\"",
         {}},
        {"/api/v1/convert/pdf/pdfa", {}, {{"kind", "convert"}, {"noName", true}}, "application/pdf", "", {}},
    };
    for (const auto& c : cases) {
        standin.write_fixtures({{"replies", {{c.path, {c.reply}}}}});
        auto reply = client.Post(c.path, upload("q1.docx", c.fields));
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, 200) << c.path;
        EXPECT_EQ(reply->get_header_value("Content-Type"), c.type) << c.path;
        EXPECT_EQ(reply->get_header_value("Content-Disposition"), c.disposition) << c.path;
        if (!c.entries.empty()) {
            EXPECT_EQ(entry_names(reply->body), c.entries) << c.path;
        }
    }
    standin.write_fixtures({{"replies", {{"/api/v1/convert/pdf/img", {{{"kind", "convert"}}}}}}});
    auto png =
        client.Post("/api/v1/convert/pdf/img", upload("a.pdf", {{"singleOrMultiple", "single", "", ""}}));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->body, one_pixel_png());
}

TEST(StandinReviewReplies, OcrGivesThePdfOrAZipWithItsTextWhenASidecarIsAsked) {
    test::ServedStandin standin;
    auto client = standin.client();
    const std::string path = "/api/v1/misc/ocr-pdf";
    standin.write_fixtures({{"replies", {{path, {{{"kind", "ocr"}}}}}}});
    auto plain = client.Post(path, upload("scan.pdf", {{"sidecar", "false", "", ""}}));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->body, "%PDF-1.7 input");
    auto sidecar = client.Post(path, upload("scan.pdf", {{"sidecar", "true", "", ""}}));
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(entry_names(sidecar->body), (std::vector<std::string>{"scan.pdf", "scan.txt"}));
}

TEST(StandinReviewReplies, ZipEntriesEchoNamedAndTheLanguageList) {
    test::ServedStandin standin;
    auto client = standin.client();
    standin.write_fixtures(
        {{"replies",
          {{"/api/v1/misc/extract-attachments",
            {{{"kind", "zipEntries"}, {"entries", json::array({{"folder/a.txt", "A"}, {"b.csv", "1,2"}})}}}},
           {"/api/v1/misc/auto-rename",
            {{{"kind", "echoNamed"}, {"name", "../up.pdf"}, {"nameStar", "Q1 €.pdf"}}}}}}});
    auto zip = client.Post("/api/v1/misc/extract-attachments", upload("doc.pdf"));
    ASSERT_TRUE(zip);
    EXPECT_EQ(entry_names(zip->body), (std::vector<std::string>{"folder/a.txt", "b.csv"}));
    EXPECT_EQ(zip->get_header_value("Content-Disposition"),
              "attachment; filename=\"doc_extract-attachments.zip\"");

    auto renamed = client.Post("/api/v1/misc/auto-rename", upload("doc.pdf"));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->body, "%PDF-1.7 input");
    EXPECT_NE(renamed->get_header_value("Content-Disposition").find("filename=\"../up.pdf\""),
              std::string::npos);

    auto languages = client.Get("/api/v1/ui-data/ocr-pdf");
    ASSERT_TRUE(languages);
    EXPECT_EQ(json::parse(languages->body), (json{{"languages", {"eng", "deu", "fra", "eng"}}}));
    standin.write_fixtures({{"ocrLanguages", {"spa"}}});
    EXPECT_EQ(json::parse(client.Get("/api/v1/ui-data/ocr-pdf")->body), (json{{"languages", {"spa"}}}));
}

}  // namespace
}  // namespace vq::standin
