// The char-code route: fonts found on the posted document's page, their /ToUnicode read backwards.
#include "standin_charcode_routes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "standin_journal.h"
#include "standin_test_server.h"

namespace vq::standin {
namespace {

using nlohmann::json;

// Encodes with OpenSSL. Four characters are reserved per started group of three bytes, plus one
// for the NUL that EVP_EncodeBlock writes: 9 bytes need 4 * 3 + 1 = 13. The final resize cuts that
// NUL off again.
std::string base64(const std::string& bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Wraps the mappings in the usual CMap prologue and epilogue, so the parser also has to step over
// words, names, counts and the strings of the codespace range, which lie outside the sections it
// reads.
std::string cmap(const std::string& mappings) {
    return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
           "1 begincodespacerange <00> <FF> endcodespacerange\n" +
           mappings + "\nendcmap CMapName currentdict /CMap defineresource pop end end";
}

// Page 1 draws with a subset font, two fonts of one name told apart by their programs,
// a two-byte font and, inside a form object, a font whose text lies beyond 16 bits.
// Page 2 has no fonts.
std::string fixture_pdf() {
    QPDF pdf;
    pdf.emptyPDF();
    // Builds a font from dictionary text and attaches its CMap as a /ToUnicode stream, which has
    // to be an indirect object of the same document.
    auto font = [&pdf](const std::string& dict, const std::string& mappings) {
        QPDFObjectHandle made = QPDFObjectHandle::parse(dict);
        made.replaceKey("/ToUnicode", pdf.newStream(cmap(mappings)));
        return pdf.makeIndirectObject(made);
    };
    // Both twins share the name /Twin and map a code to "x" (0078). They differ in that code and
    // in the program bytes, which are all a hash can tell apart.
    auto twin = [&](const std::string& program, const std::string& code) {
        QPDFObjectHandle made = font("<< /Type /Font /Subtype /TrueType /BaseFont /Twin >>",
                                     "1 beginbfchar <" + code + "> <0078> endbfchar");
        QPDFObjectHandle descriptor = QPDFObjectHandle::parse("<< /Type /FontDescriptor /FontName /Twin >>");
        descriptor.replaceKey("/FontFile2", pdf.newStream(program));
        made.replaceKey("/FontDescriptor", pdf.makeIndirectObject(descriptor));
        return made;
    };
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    // H is mapped from both 0x41 and 0x50, so the lowest-code rule shows. The range gives i, j and
    // k the codes 0x43 to 0x45.
    fonts.replaceKey("/F1", font("<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Demo >>",
                                 "3 beginbfchar <41> <0048> <42> <0065> <50> <0048> endbfchar\n"
                                 "1 beginbfrange <43> <45> <0069> endbfrange"));
    fonts.replaceKey("/F2", twin("program-a", "61"));
    fonts.replaceKey("/F3", twin("program-b", "62"));
    fonts.replaceKey("/F4", font("<< /Type /Font /Subtype /Type0 /BaseFont /Wide /Encoding /Identity-H >>",
                                 "1 beginbfrange <0100> <0102> [<03B1> <03B2> <03B3>] endbfrange"));

    QPDFObjectHandle form = pdf.newStream("BT /F9 12 Tf (x) Tj ET");
    form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 100 100]"));
    QPDFObjectHandle form_fonts = QPDFObjectHandle::newDictionary();
    // D83D DDE0 style pairs need both UTF-16 units: D83DDE00 is one character, U+1F600, mapped
    // from the code 7.
    form_fonts.replaceKey("/F9", font("<< /Type /Font /Subtype /Type1 /BaseFont /Inner >>",
                                      "1 beginbfchar <07> <D83DDE00> endbfchar"));
    QPDFObjectHandle form_resources = QPDFObjectHandle::newDictionary();
    form_resources.replaceKey("/Font", form_fonts);
    form.getDict().replaceKey("/Resources", form_resources);

    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
    resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
    // getKey returns a handle to the same dictionary, so the form is added to the resources
    // already in place.
    resources.getKey("/XObject").replaceKey("/X1", form);
    QPDFObjectHandle first = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] >>");
    first.replaceKey("/Resources", resources);
    first.replaceKey("/Contents", pdf.newStream("q /X1 Do Q"));
    QPDFPageDocumentHelper pages(pdf);
    pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(first)), false);
    // An empty /Resources makes this a valid page where every font lookup fails, as opposed to a
    // page index that does not exist.
    pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(
                      QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] /Resources << >> >>"))),
                  false);

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

// Posts each case through a running server, so JSON parsing, base64, font lookup and the reply
// format are covered together.
TEST(StandinCharcodes, FontsOnThePageAnswerTheirCodesAndNameWhatTheyLack) {
    test::ServedStandin standin;
    auto client = standin.client();
    const std::string pdf = base64(fixture_pdf());
    struct Case {
        const char* what;
        json request;
        json charcodes;
        json missing;
    };
    // Codes are expected in the order of the asked text, not of the map: "αγβ" gives 256, 258,
    // 257. In the last case x counts as missing although Twin maps it, because only the chosen
    // font is consulted.
    const Case cases[] = {
        {"subset tag ignored, range stepped, the lowest of two codes",
         {{"fontName", "Demo"}, {"text", "Hij?"}},
         {0x41, 0x43, 0x44},
         {"?"}},
        {"equal names: the first without a hash",
         {{"fontName", "Twin"}, {"text", "x"}},
         {0x61},
         json::array()},
        {"equal names: the hash chooses",
         {{"fontName", "Twin"}, {"fontSha256", sha256_hex("program-b")}, {"text", "x"}},
         {0x62},
         json::array()},
        {"two-byte codes from a range array",
         {{"fontName", "Wide"}, {"text", "αγβ"}},
         {256, 258, 257},
         json::array()},
        {"a font inside a form object, text beyond 16 bits",
         {{"fontName", "Inner"}, {"text", "😀x"}},
         {7},
         {"x"}},
    };
    for (const Case& c : cases) {
        json request = c.request;
        // The document and page are the same for all cases, so they are added here. The fonts are
        // all reached from page index 0, Inner through the form.
        request["pdfBase64"] = pdf;
        request["pageIndex"] = 0;
        auto reply = client.Post(kEncodeCharcodesPath, request.dump(), "application/json");
        // Stops the test when there is no reply, since the next lines dereference it.
        ASSERT_TRUE(reply) << c.what;
        ASSERT_EQ(reply->status, 200) << c.what << ": " << reply->body;
        json answer = json::parse(reply->body);
        EXPECT_EQ(answer["charcodes"], c.charcodes) << c.what;
        EXPECT_EQ(answer["missing"], c.missing) << c.what;
        EXPECT_FALSE(answer.contains("error")) << c.what;
    }
}

// Separates requests that cannot be read or name no page (400) from good requests whose font is
// not there (404). Each reply must also carry an error field.
TEST(StandinCharcodes, RequestsItCannotAnswerGiveAnErrorAndStatus) {
    test::ServedStandin standin;
    auto client = standin.client();
    const std::string pdf = base64(fixture_pdf());
    // Starts from a request that would succeed and changes one thing. In a merge patch a null
    // removes the key, so {"text": null} yields a body without text. The route does not read
    // locatorChar, so the extra field has no effect.
    auto request = [&pdf](const json& patch) {
        json body{
            {"pdfBase64", pdf}, {"pageIndex", 0}, {"fontName", "Demo"}, {"locatorChar", "H"}, {"text", "H"}};
        body.merge_patch(patch);
        return body.dump();
    };
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    // Index 7 is beyond the two pages and gives 400, while index 1 is the page without fonts and
    // gives 404.
    const Case cases[] = {
        {"not JSON", "{", 400},
        {"no text", request({{"text", nullptr}}), 400},
        {"not a PDF", request({{"pdfBase64", base64("not a pdf")}}), 400},
        {"no such page", request({{"pageIndex", 7}}), 400},
        {"no such font", request({{"fontName", "Nowhere"}}), 404},
        {"the font is not on that page", request({{"pageIndex", 1}}), 404},
    };
    for (const Case& c : cases) {
        auto reply = client.Post(kEncodeCharcodesPath, c.body, "application/json");
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->status, c.status) << c.what;
        EXPECT_TRUE(json::parse(reply->body).contains("error")) << c.what;
    }
}

// The first range spans 0xFFFFFF codes, over the limit of 0x10000, and the second runs backwards
// from 5 to 3. Only C = 9 remains, which also shows that parsing carries on in the right place
// after skipped ranges.
TEST(StandinCharcodes, HostileRangesAreSkippedNotExpanded) {
    EXPECT_EQ(inverted_to_unicode(cmap("2 beginbfrange <0000> <FFFFFF> <0041> <05> <03> <0042> endbfrange\n"
                                       "1 beginbfchar <09> <0043> endbfchar")),
              (json{{"C", 9}}));
}

}  // namespace
}  // namespace vq::standin
