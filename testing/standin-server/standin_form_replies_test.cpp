// The form paths: fixture field lists, fill and export checks, detection and designer headers.
#include "standin_form_replies.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <memory>

#include "standin_test_server.h"

namespace vq::standin {
namespace {

using nlohmann::json;

const std::filesystem::path kFixtureFolder = VQ_STANDIN_FORM_FIXTURES;

// EVP_DecodeBlock yields three bytes for every four characters, so a buffer as long as the text is
// always large enough.
std::string decode_base64(const std::string& text) {
    std::string out(text.size(), '\0');
    int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // The returned length counts padding as zero bytes: "TQ==" gives 'M' and two NULs. The loop
    // below strips them, which suits JSON text because it never ends in a NUL.
    out.resize(static_cast<std::size_t>(length));
    while (!out.empty() && out.back() == '\0') out.pop_back();
    return out;
}

// Returns an empty string both when the archive can't be opened and when it has no such entry, so
// tests compare content or check for emptiness.
std::string zip_entry(const std::string& zip, const std::string& name) {
    // The deleter frees the reader on every return path, including those inside the loop.
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_memory(reader.get(), zip.data(), zip.size()) != ARCHIVE_OK) return {};
    archive_entry* entry = nullptr;
    // libarchive reads forward only: the data of an entry has to be read after its own header and
    // before the next one is requested.
    while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
        if (name != archive_entry_pathname(entry)) continue;
        std::string content(static_cast<std::size_t>(archive_entry_size(entry)), '\0');
        archive_read_data(reader.get(), content.data(), content.size());
        return content;
    }
    return {};
}

httplib::MultipartFormDataItems with_file(const std::string& pdf,
                                          httplib::MultipartFormDataItems fields = {}) {
    // The file goes in front of the other fields, so in the journal it is parts[0] and the extra
    // fields start at parts[1].
    fields.insert(fields.begin(), {"file", pdf, "form.pdf", "application/pdf"});
    return fields;
}

TEST(StandinFormReplies, FieldListsComeFromTheFixtureWithTheSameBytes) {
    test::ServedStandin standin;
    auto client = standin.client();
    std::string pdf = vq::testing::read_text_file(kFixtureFolder / "application.pdf");
    auto known = client.Post("/api/v1/form/fields-with-coordinates", with_file(pdf));
    ASSERT_TRUE(known);
    EXPECT_EQ(json::parse(known->body),
              json::parse(vq::testing::read_text_file(kFixtureFolder / "application.fields.json")));
    // One added space changes the hash, so no fixture matches and the answer is an empty list.
    auto other = client.Post("/api/v1/form/fields-with-coordinates", with_file(pdf + " "));
    ASSERT_TRUE(other);
    EXPECT_EQ(json::parse(other->body), json::array());
}

TEST(StandinFormReplies, FillAndExportsNeedJsonDataAndJournalIt) {
    test::ServedStandin standin;
    auto client = standin.client();
    // The comma in the name makes the CSV export quote that cell, while the workbook keeps the
    // text unquoted.
    const std::string data = R"({"name":"Ada, L.","agree":"Yes"})";
    // The data part has a file name and a JSON type, as a Blob would; flatten has neither and is
    // journalled as a plain field.
    auto filled = client.Post("/api/v1/form/fill",
                              with_file("%PDF-1.7 form", {{"data", data, "blob", "application/json"},
                                                          {"flatten", "true", "", ""}}));
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->status, 200);
    EXPECT_EQ(filled->body, "%PDF-1.7 form");
    auto journal = standin.journal();
    // This has to be checked before the requests below, which are further posts to the same
    // server.
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0]["parts"][1]["value"], data);
    EXPECT_EQ(journal[0]["parts"][2]["value"], "true");

    for (const char* path : {"/api/v1/form/fill", "/api/v1/form/extract-csv", "/api/v1/form/extract-xlsx"}) {
        // The same JSON is sent without a content type: the declared type alone decides the 400,
        // even though the content would parse.
        auto refused = client.Post(path, with_file("%PDF", {{"data", data, "", ""}}));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 400) << path;
    }

    auto csv = client.Post("/api/v1/form/extract-csv",
                           with_file("%PDF", {{"data", data, "blob", "application/json"}}));
    ASSERT_TRUE(csv);
    // The name row comes before agree, so this also fails if the rows are sorted by key instead of
    // keeping the posted order.
    EXPECT_EQ(csv->body, "Field,Value\r\nname,\"Ada, L.\"\r\nagree,Yes\r\n");
    auto xlsx = client.Post("/api/v1/form/extract-xlsx",
                            with_file("%PDF", {{"data", data, "blob", "application/json"}}));
    ASSERT_TRUE(xlsx);
    std::string sheet = zip_entry(xlsx->body, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<t>Ada, L.</t>"), std::string::npos);
    EXPECT_FALSE(zip_entry(xlsx->body, "xl/workbook.xml").empty());
}

TEST(StandinFormReplies, DetectionAndDesignerRepliesCarryTheirHeaders) {
    test::ServedStandin standin;
    auto client = standin.client();
    // An Origin makes this a cross-origin request, since the exposed headers are checked as well.
    httplib::Headers origin = {{"Origin", "tauri://localhost"}};
    auto detected = client.Post("/api/v1/form/form-detection/detect", origin, with_file("%PDF a"));
    ASSERT_TRUE(detected);
    // No replies are scripted yet, so the header holds the default summary with its total of 3.
    EXPECT_EQ(json::parse(detected->get_header_value("X-Tarnwell-Detected-Fields"))["total"], 3);
    EXPECT_NE(detected->get_header_value("Access-Control-Expose-Headers")
                  .find("x-tarnwell-skipped-field-edits-total"),
              std::string::npos);

    const json skipped = json::array({{{"operation", "modify"}, {"target", "Name"}, {"reason", "Locked"}}});
    // Scripted replies now replace the default answers for these two paths on the server already
    // running.
    standin.write_fixtures(
        {{"replies",
          {{"/api/v1/form/form-detection/detect", {{{"kind", "formDetect"}, {"summary", "{not json"}}}},
           {"/api/v1/form/edit-fields", {{{"kind", "formEdit"}, {"skipped", skipped}, {"total", 4}}}}}}});
    // The summary is a string, so it must arrive unchanged although it isn't valid JSON.
    auto malformed = client.Post("/api/v1/form/form-detection/detect", with_file("%PDF a"));
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->get_header_value("X-Tarnwell-Detected-Fields"), "{not json");

    auto edited = client.Post("/api/v1/form/edit-fields",
                              with_file("%PDF b", {{"edits", R"({"add":[],"modify":[],"delete":[]})", "blob",
                                                    "application/json"}}));
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->body, "%PDF b");
    // The scripted value is an array, so it travels as base64 of its JSON text. Comparing parsed
    // values keeps the check independent of formatting.
    EXPECT_EQ(json::parse(decode_base64(edited->get_header_value("x-tarnwell-skipped-field-edits"))),
              skipped);
    EXPECT_EQ(edited->get_header_value("x-tarnwell-skipped-field-edits-total"), "4");
}

}  // namespace
}  // namespace vq::standin
