// Replies of the security, review, conversion and OCR tools.
#include "standin_review_replies.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

#include "standin_test_server.h"

namespace vq::standin {
namespace {

using nlohmann::json;

// Returns the names in archive order, which lets the tests check order as well as content. Data
// that cannot be opened as a zip gives an empty list, so a comparison with expected names fails
// instead of crashing. The unique_ptr frees the reader on both ways out.
std::vector<std::string> entry_names(const std::string& zip) {
    std::vector<std::string> names;
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
    archive_read_support_format_zip(reader.get());
    if (archive_read_open_memory(reader.get(), zip.data(), zip.size()) != ARCHIVE_OK) return names;
    archive_entry* entry = nullptr;
    // The name is copied into a string at once, because libarchive reuses the entry for the next
    // header. Reading stops at the end of the archive or at the first header that does not come
    // back as ARCHIVE_OK.
    while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK)
        names.emplace_back(archive_entry_pathname(entry));
    return names;
}

// Puts the file part in front of the given fields. Its fixed body begins like a PDF but has no PDF
// structure, which is enough for replies that only echo it and serves as the unreadable upload in
// the accessibility test.
httplib::MultipartFormDataItems upload(const std::string& name, httplib::MultipartFormDataItems fields = {}) {
    fields.insert(fields.begin(), {"fileInput", "%PDF-1.7 input", name, "application/pdf"});
    return fields;
}

TEST(StandinReviewReplies, ConversionsAnswerTypedAndNamedForTheirTarget) {
    test::ServedStandin standin;
    auto client = standin.client();
    // One row per conversion: the request, the scripted reply and what must come back. An empty
    // entries list means that the body is not opened as a zip.
    struct Case {
        std::string path;
        httplib::MultipartFormDataItems fields;
        json reply;
        std::string type;
        std::string disposition;
        std::vector<std::string> entries;
    };
    // The rows cover each way a name or type is chosen: a fixed type, single against multiple
    // images, the html bundle, an extension from outputFormat, one from the table (markdown to md)
    // and a reply without a name. Uploads are all called q1.docx, so "q1" in an expected name
    // shows that it came from the upload.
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
        // The fixture file is rewritten for every row while the server keeps running, so this also
        // relies on the server reading it afresh.
        standin.write_fixtures({{"replies", {{c.path, {c.reply}}}}});
        auto reply = client.Post(c.path, upload("q1.docx", c.fields));
        // A failed request gives an empty result, and the lines below dereference it, so the test
        // has to stop here instead of carrying on.
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, 200) << c.path;
        EXPECT_EQ(reply->get_header_value("Content-Type"), c.type) << c.path;
        // httplib returns an empty string for an absent header, which is how the noName row checks
        // that no name was sent.
        EXPECT_EQ(reply->get_header_value("Content-Disposition"), c.disposition) << c.path;
        if (!c.entries.empty()) {
            EXPECT_EQ(entry_names(reply->body), c.entries) << c.path;
        }
    }
    standin.write_fixtures({{"replies", {{"/api/v1/convert/pdf/img", {{{"kind", "convert"}}}}}}});
    auto png =
        client.Post("/api/v1/convert/pdf/img", upload("a.pdf", {{"singleOrMultiple", "single", "", ""}}));
    ASSERT_TRUE(png);
    // Comparing whole bodies would reveal an image cut off at its first zero byte, which the
    // status and header checks above cannot.
    EXPECT_EQ(png->body, one_pixel_png());
}

TEST(StandinReviewReplies, OcrGivesThePdfOrAZipWithItsTextWhenASidecarIsAsked) {
    test::ServedStandin standin;
    auto client = standin.client();
    const std::string path = "/api/v1/misc/ocr-pdf";
    // The single listed reply has to answer both posts below; they differ only in the sidecar
    // field.
    standin.write_fixtures({{"replies", {{path, {{{"kind", "ocr"}}}}}}});
    auto plain = client.Post(path, upload("scan.pdf", {{"sidecar", "false", "", ""}}));
    ASSERT_TRUE(plain);
    // OCR hands back the uploaded bytes, so the body equals the one that upload() sends.
    EXPECT_EQ(plain->body, "%PDF-1.7 input");
    auto sidecar = client.Post(path, upload("scan.pdf", {{"sidecar", "true", "", ""}}));
    ASSERT_TRUE(sidecar);
    EXPECT_EQ(entry_names(sidecar->body), (std::vector<std::string>{"scan.pdf", "scan.txt"}));
}

TEST(StandinReviewReplies, ZipEntriesEchoNamedAndTheLanguageList) {
    test::ServedStandin standin;
    auto client = standin.client();
    // json::array is needed for the entries: plain braces around pairs that start with a string
    // would build an object, whose keys are read in sorted order, and b.csv would then come before
    // folder/a.txt.
    standin.write_fixtures(
        {{"replies",
          {{"/api/v1/misc/extract-attachments",
            {{{"kind", "zipEntries"}, {"entries", json::array({{"folder/a.txt", "A"}, {"b.csv", "1,2"}})}}}},
           {"/api/v1/misc/auto-rename",
            {{{"kind", "echoNamed"}, {"name", "../up.pdf"}, {"nameStar", "Q1 €.pdf"}}}}}}});
    auto zip = client.Post("/api/v1/misc/extract-attachments", upload("doc.pdf"));
    ASSERT_TRUE(zip);
    EXPECT_EQ(entry_names(zip->body), (std::vector<std::string>{"folder/a.txt", "b.csv"}));
    // No name is scripted here, so the expected one is made from the upload's base name and the
    // last path segment.
    EXPECT_EQ(zip->get_header_value("Content-Disposition"),
              "attachment; filename=\"doc_extract-attachments.zip\"");

    auto renamed = client.Post("/api/v1/misc/auto-rename", upload("doc.pdf"));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->body, "%PDF-1.7 input");
    // The scripted name must arrive with its "../" intact, since the point is to hand the client a
    // name containing a path. Only this part of the header is checked, not how nameStar is
    // written.
    EXPECT_NE(renamed->get_header_value("Content-Disposition").find("filename=\"../up.pdf\""),
              std::string::npos);

    // The fixtures written so far have no ocrLanguages, so the built-in list with its repeated
    // code is expected. The rewrite that follows must show in the very next request.
    auto languages = client.Get("/api/v1/ui-data/ocr-pdf");
    ASSERT_TRUE(languages);
    EXPECT_EQ(json::parse(languages->body), (json{{"languages", {"eng", "deu", "fra", "eng"}}}));
    standin.write_fixtures({{"ocrLanguages", {"spa"}}});
    EXPECT_EQ(json::parse(client.Get("/api/v1/ui-data/ocr-pdf")->body), (json{{"languages", {"spa"}}}));
}

// Page 1 shows two images, page 2 none, page 3 one.
std::string pdf_with_images() {
    QPDF pdf;
    pdf.emptyPDF();
    auto image = [&pdf] {
        // Three bytes are exactly one pixel: 1 x 1, three RGB components, 8 bits each. Every call
        // makes a new stream, so no image object is shared between names or pages.
        QPDFObjectHandle made = pdf.newStream(std::string(3, '\x5a'));
        made.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        made.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        made.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(1));
        made.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(1));
        made.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        made.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        return made;
    };
    QPDFPageDocumentHelper pages(pdf);
    // Builds a page whose resources name the images and whose content draws each of them. An empty
    // list still gives a valid page with an empty XObject dictionary.
    auto add_page = [&](const std::vector<std::string>& names) {
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        std::string content;
        for (const auto& name : names) {
            xobjects.replaceKey("/" + name, image());
            // The q and Q pair saves and restores the graphics state, so the scaling by 10 for one
            // image does not multiply into the next.
            content += "q 10 0 0 10 0 0 cm /" + name + " Do Q ";
        }
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 100 100] >>");
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", pdf.newStream(content));
        // The false argument appends the page at the end, so the order of the add_page calls is
        // the page numbering that the report is checked against.
        pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    };
    add_page({"Im1", "Logo"});
    add_page({});
    // Im1 is used again on purpose: the ids p1-Im1 and p3-Im1 must differ, and the empty second
    // page must still be counted.
    add_page({"Im1"});
    QPDFWriter writer(pdf);
    // Memory output has to be chosen before write(), and the buffer can be fetched only after it.
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    // The length is passed explicitly because PDF data may contain zero bytes. The string is a
    // copy, so it stays valid when the buffer and the QPDF object go away.
    return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

TEST(StandinReviewReplies, AccessibilityReportListsEveryImageByPage) {
    test::ServedStandin standin;
    auto client = standin.client();
    const char* path = "/api/v1/security/accessibility-report";
    // The parts are listed by hand because upload() can only post its fixed body, and this test
    // needs a PDF that qpdf can read.
    auto report = client.Post(path, httplib::MultipartFormDataItems{
                                        {"fileInput", pdf_with_images(), "figures.pdf", "application/pdf"},
                                        {"profile", "ua2", "", ""}});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->status, 200);
    EXPECT_EQ(json::parse(report->body), (json{{"figuresNeedingDescription",
                                                {{{"id", "p1-Im1"}, {"page", 1}},
                                                 {{"id", "p1-Logo"}, {"page", 1}},
                                                 {{"id", "p3-Im1"}, {"page", 3}}}}}));

    // This body starts with a PDF header but cannot be parsed, so the 400 comes from the qpdf
    // error path; the request after it has no file and is turned down before any parsing.
    auto unreadable = client.Post(path, upload("broken.pdf"));
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->status, 400);
    auto missing = client.Post(path, httplib::MultipartFormDataItems{{"profile", "ua1", "", ""}});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 400);
}

}  // namespace
}  // namespace vq::standin
