/*
 * Builds made-up but well-formed replies for conversion, OCR, zip and echo tools, so a client can
 * be tested without a real converter behind it. A scripted reply's kind picks one builder in
 * send_review_reply; the builders take names and often bytes from the first uploaded file, and
 * most hand an Output to send_output, which writes status, name header and body. Two further
 * handlers answer routes of their own: one reads the uploaded PDF with qpdf to list its images,
 * the other serves a language list from the fixtures, after a delay if asked. No state is kept
 * between requests.
 */
#include "standin_review_replies.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "standin_pdf.h"
#include "standin_replies.h"

namespace vq::standin {
namespace {

using nlohmann::json;

// Kept as an array and not a pointer, because the image holds zero bytes: sizeof counts past them,
// where strlen would stop at the first. Code that copies it takes sizeof kPng - 1 to drop the null
// that ends the literal.
constexpr char kPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06"
    "\x00"
    "\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\x64\xf8\xcf\x50\x0f\x00\x03\x86\x01"
    "\x80"
    "\x5a\x34\x7d\x6b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

struct Output {
    std::string name;
    std::string type;
    std::string content;
};

// Gives the first of several values posted under one name, and the fallback only when values_of
// finds none.
std::string first_value(const PostedRequest& posted, const std::string& name, const std::string& fallback) {
    auto values = posted.values_of(name);
    return values.empty() ? fallback : values.front();
}

// Base for the names of generated files: an upload called q1.docx gives "q1", and a request
// without a file gives "result".
std::string input_base(const PostedRequest& posted) {
    const RequestPart* file = posted.first_file();
    return file == nullptr ? "result" : base_name(file->file_name);
}

// The cast to unsigned char matters for bytes above 127: std::tolower is undefined for negative
// values other than EOF, and char may be signed.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What a conversion gives, by the last path segment (the target) and the fields that choose a format.
Output converted(const std::string& path, const PostedRequest& posted) {
    // For /api/v1/convert/pdf/word the target is "word". The source format in the segment before
    // it plays no part in the choice.
    const std::string target = last_path_segment(path);
    const std::string base = input_base(posted);
    if (target == "pdf" || target == "pdfa" || target == "ua")
        return {base + ".pdf", "application/pdf", one_page_pdf()};
    if (target == "img") {
        std::string png(kPng, sizeof kPng - 1);
        // Without the field the reply is the zip of two pages, so a client has to send exactly
        // "single" to get a bare PNG.
        if (first_value(posted, "singleOrMultiple", "multiple") == "single")
            return {base + ".png", "image/png", png};
        return {base + ".zip", "application/zip",
                zip_archive({{base + "_1.png", png}, {base + "_2.png", png}})};
    }
    if (target == "html") {
        return {base + ".zip", "application/zip",
                zip_archive({{base + ".html", "<!DOCTYPE html><html><body><p>Stand-in</p></body></html>"},
                             {base + "_1.png", std::string(kPng, sizeof kPng - 1)}})};
    }
    // Built once, on first use. Only markdown differs from its extension; the other entries are
    // listed so that a posted outputFormat cannot change them.
    static const std::map<std::string, std::string> kExtensions = {
        {"csv", "csv"}, {"xlsx", "xlsx"}, {"markdown", "md"}, {"xml", "xml"}, {"cbz", "cbz"}, {"cbr", "cbr"}};
    auto known = kExtensions.find(target);
    // Unlisted targets take the posted format in lower case: target "word" with outputFormat
    // "DOCX" gives "docx". With no such field the target itself becomes the extension, so the same
    // request would end in ".word".
    std::string extension =
        known != kExtensions.end() ? known->second : lower(first_value(posted, "outputFormat", target));
    return {base + "." + extension, "application/octet-stream", "Stand-in " + target + " output of " + base};
}

// With named false the Content-Disposition header is left out entirely, which lets a test see how
// a client names a file by itself.
void send_output(const Output& output, bool named, httplib::Response& res) {
    res.status = 200;
    if (named) res.set_header("Content-Disposition", attachment_header(output.name));
    res.set_content(output.content, output.type);
}

// No recognition takes place: the uploaded bytes come back unchanged as the PDF, and a generated
// page stands in when no file was posted.
void send_ocr(const PostedRequest& posted, httplib::Response& res) {
    const RequestPart* file = posted.first_file();
    std::string pdf = file == nullptr ? one_page_pdf() : file->content;
    std::string base = input_base(posted);
    // The comparison is exact, so "True" or "1" gives the plain PDF just as a missing field does.
    if (first_value(posted, "sidecar", "false") == "true") {
        send_output({base + ".zip", "application/zip",
                     zip_archive({{base + ".pdf", pdf}, {base + ".txt", "Recognised text of " + base}})},
                    true, res);
        return;
    }
    send_output({base + ".pdf", "application/pdf", pdf}, true, res);
}

void send_zip_entries(const json& reply, const std::string& path, const PostedRequest& posted,
                      httplib::Response& res) {
    std::vector<std::pair<std::string, std::string>> entries;
    // Strings are stored as they are, without JSON quotes; other values are written as JSON text,
    // so the number 12 becomes the two characters 12.
    auto text_of = [](const json& content) {
        return content.is_string() ? content.get<std::string>() : content.dump();
    };
    // A list of [name, content] pairs keeps its order; an object is read in key order.
    if (auto listed = reply.find("entries"); listed != reply.end() && listed->is_array()) {
        for (const auto& pair : *listed) {
            // An item that is not a pair with a string in front is skipped, and the remaining
            // entries are still sent.
            if (pair.is_array() && pair.size() == 2 && pair[0].is_string()) {
                entries.emplace_back(pair[0].get<std::string>(), text_of(pair[1]));
            }
        }
    } else if (listed != reply.end() && listed->is_object()) {
        for (const auto& [name, content] : listed->items()) entries.emplace_back(name, text_of(content));
    }
    // A scripted name wins. Otherwise doc.pdf posted to .../extract-attachments is answered as
    // doc_extract-attachments.zip.
    std::string name = reply.value("name", input_base(posted) + "_" + last_path_segment(path) + ".zip");
    send_output({name, "application/zip", zip_archive(entries)}, true, res);
}

void send_echo_named(const json& reply, const PostedRequest& posted, httplib::Response& res) {
    const RequestPart* file = posted.first_file();
    res.status = 200;
    // A scripted "disposition" is sent word for word and makes name and nameStar irrelevant; it
    // allows header forms that attachment_header would not produce.
    std::string disposition = reply.value("disposition", "");
    if (disposition.empty())
        disposition = attachment_header(reply.value("name", ""), reply.value("nameStar", ""));
    res.set_header("Content-Disposition", disposition);
    res.set_content(file == nullptr ? one_page_pdf() : file->content, "application/pdf");
}

}  // namespace

std::string one_pixel_png() {
    return {kPng, sizeof kPng - 1};
}

// Dispatches on kind alone. For an unknown kind it returns false before touching res, so the
// caller can still try another set of replies.
bool send_review_reply(const std::string& kind, const json& reply, const std::string& path,
                       const PostedRequest& posted, httplib::Response& res) {
    if (kind == "convert") {
        send_output(converted(path, posted), !reply.value("noName", false), res);
    } else if (kind == "ocr") {
        send_ocr(posted, res);
    } else if (kind == "zipEntries") {
        send_zip_entries(reply, path, posted, res);
    } else if (kind == "echoNamed") {
        send_echo_named(reply, posted, res);
    } else {
        return false;
    }
    return true;
}

void answer_accessibility_report(const PostedRequest& posted, httplib::Response& res) {
    const RequestPart* file = posted.first_file();
    if (file == nullptr) {
        res.status = 400;
        res.set_content(json{{"message", "Required request part 'fileInput' is not present"}}.dump(),
                        "application/json");
        return;
    }
    // Starts as an explicit array so that a PDF without images is reported as [] and not as null.
    json figures = json::array();
    try {
        QPDF pdf;
        // Keeps qpdf from printing warnings about damaged but recoverable files to the error
        // stream.
        pdf.setSuppressWarnings(true);
        // qpdf reads from this buffer without copying it, so the content must outlive pdf; it
        // belongs to posted, which the caller holds for the whole call.
        pdf.processMemoryFile("upload.pdf", file->content.data(), file->content.size());
        int number = 0;
        for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            ++number;
            // Every image counts as undescribed: the stand-in reads no structure tree.
            for (const auto& [name, image] : page.getImages()) {
                // Resource names come with their leading slash, which substr(1) removes: "/Im1" on
                // page 1 becomes "p1-Im1". The page number in the id keeps equal names on
                // different pages apart.
                figures.push_back(
                    {{"id", "p" + std::to_string(number) + "-" + name.substr(1)}, {"page", number}});
            }
        }
    } catch (const std::exception& error) {
        // An error on a later page also lands here, so figures gathered up to then are dropped and
        // never sent as a partial report.
        res.status = 400;
        res.set_content(
            json{{"message", std::string("The uploaded file is not a readable PDF: ") + error.what()}}.dump(),
            "application/json");
        return;
    }
    res.status = 200;
    res.set_content(json{{"figuresNeedingDescription", figures}}.dump(), "application/json");
}

void answer_ocr_languages(httplib::Response& res, const json& fixtures) {
    // A busy server answers late: a check holds the answer back for as long as a file it
    // names exists (a minute at most), to show the panel whatever step is open by then.
    if (std::string hold = fixtures.value("ocrLanguagesHold", ""); !hold.empty()) {
        // The steady clock keeps the one-minute limit unaffected by changes to the system time.
        // The file is looked for every 50 ms, so removing it releases the answer almost at once.
        auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::filesystem::exists(hold) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Taken from the fixtures passed in before the wait, so a list edited during the hold shows
    // only in a later request. The repeated "eng" in the default makes a client deal with
    // duplicates.
    json languages = fixtures.value("ocrLanguages", json{"eng", "deu", "fra", "eng"});
    res.status = 200;
    res.set_content(json{{"languages", languages}}.dump(), "application/json");
}

}  // namespace vq::standin
