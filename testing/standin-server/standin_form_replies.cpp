/*
 * Answers the form endpoints with canned results: field lists found by the hash of the uploaded
 * PDF, CSV and XLSX exports built from the posted values, and echoes of the upload.
 * answer_form_route chooses the default answer from the path, while send_form_reply chooses a
 * scripted one from its kind and takes header values from the reply object. Both return false and
 * leave the response untouched when they don't recognise their input, so a caller can go on to
 * something else. Nothing is remembered between requests, and fixtures are read from disk on each
 * lookup.
 */
#include "standin_form_replies.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "standin_journal.h"
#include "standin_replies.h"

namespace vq::standin {
namespace {

using nlohmann::json;

// An array and not a pointer, because answer_form_route uses sizeof on it to get the length of the
// prefix.
constexpr char kFormPrefix[] = "/api/v1/form/";
constexpr char kDetectedHeader[] = "X-Tarnwell-Detected-Fields";
constexpr char kSkippedHeader[] = "x-tarnwell-skipped-field-edits";
constexpr char kSkippedTotalHeader[] = "x-tarnwell-skipped-field-edits-total";

// A file that can't be opened gives an empty string and no error, so callers have to judge the
// content themselves.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string base64(const std::string& text) {
    // EVP_EncodeBlock writes four characters for every three bytes begun, plus a terminating NUL,
    // hence the + 1. Four input bytes need 4 * 2 + 1 = 9; the call returns 8, and the resize below
    // drops the NUL.
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// The result points into posted.parts, so it's valid only while that request lives unchanged. When
// a name occurs twice, the first part wins.
const RequestPart* part_named(const PostedRequest& posted, const std::string& name) {
    for (const auto& part : posted.parts)
        if (part.name == name) return &part;
    return nullptr;
}

// Matching the start lets a type with parameters through, such as "application/json;
// charset=utf-8". A missing part counts as not JSON, so callers can pass the result of part_named
// unchecked.
bool is_json_part(const RequestPart* part) {
    return part != nullptr && part->type.starts_with("application/json");
}

// The `data` part as (field, value) rows in the order the object lists them.
std::vector<std::pair<std::string, std::string>> value_rows(const PostedRequest& posted) {
    std::vector<std::pair<std::string, std::string>> rows;
    const RequestPart* data = part_named(posted, "data");
    // Missing, malformed or non-object data gives no rows, and the export then holds just its
    // heading row. Testing with accept first keeps parse from throwing.
    if (data == nullptr || !json::accept(data->content)) return rows;
    // Ordered, so the rows keep the order the page sent the fields in.
    nlohmann::ordered_json values = nlohmann::ordered_json::parse(data->content);
    if (!values.is_object()) return rows;
    // Strings go in without their JSON quotes; other values appear as JSON text, so true becomes
    // "true" and null becomes "null".
    for (const auto& [name, value] : values.items())
        rows.emplace_back(name, value.is_string() ? value.get<std::string>() : value.dump());
    return rows;
}

// Quotes a cell only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
std::string csv_cell(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Escapes in a single pass over the input, so the ampersand of an inserted entity is never escaped
// again: a<b&c becomes a&lt;b&amp;c.
std::string xml_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// An inlineStr cell carries its own text, so the workbook needs no shared strings part.
std::string cell(const std::string& ref, const std::string& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + xml_text(text) + "</t></is></c>";
}

// A one-sheet workbook holding the rows, as a spreadsheet program opens it.
std::string workbook(const std::vector<std::pair<std::string, std::string>>& rows) {
    std::string sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    sheet += "<row r=\"1\">" + cell("A1", "Field") + cell("B1", "Value") + "</row>";
    // Row 1 holds the headings, so the first pair lands in A2 and B2.
    int index = 2;
    for (const auto& [name, value] : rows) {
        std::string row = std::to_string(index++);
        sheet += "<row r=\"" + row + "\">" + cell("A" + row, name) + cell("B" + row, value) + "</row>";
    }
    sheet += "</sheetData></worksheet>";
    // The parts find each other by name: _rels/.rels leads to xl/workbook.xml, whose rId1 is
    // resolved in workbook.xml.rels to worksheets/sheet1.xml. Renaming a part means changing its
    // relationship target and its entry in [Content_Types].xml too.
    return zip_archive({
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
         "Extension=\"xml\" "
         "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/"
         "><Override "
         "PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></"
         "Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
         "name=\"Form data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
    });
}

// Any kind other than "csv" produces the workbook.
void send_values_export(const std::string& kind, const PostedRequest& posted, httplib::Response& res) {
    auto rows = value_rows(posted);
    res.status = 200;
    if (kind == "csv") {
        std::string csv = "Field,Value\r\n";
        for (const auto& [name, value] : rows) csv += csv_cell(name) + "," + csv_cell(value) + "\r\n";
        res.set_header("Content-Disposition", attachment_header("form-data.csv"));
        res.set_content(csv, "text/csv");
    } else {
        res.set_header("Content-Disposition", attachment_header("form-data.xlsx"));
        res.set_content(workbook(rows), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    }
}

void reply_bad_request(httplib::Response& res, const std::string& message) {
    res.status = 400;
    res.set_content(json{{"message", message}}.dump(), "application/json");
}

// A header given as a JSON value: texts go as they are (a test may send a malformed one), others dumped.
std::string header_text(const json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The counts agree with each other: two text fields and one checkbox make the total of 3.
const json kDefaultSummary = {
    {"total", 3}, {"byType", {{"text", 2}, {"checkbox", 1}}}, {"pagesWithFields", 1}};

}  // namespace

json fixture_fields_for(const std::string& pdf) {
    const std::filesystem::path folder = VQ_STANDIN_FORM_FIXTURES;
    std::error_code error;
    const std::string wanted = sha256_hex(pdf);
    // With the error_code overload, a folder that can't be opened yields no entries instead of an
    // exception, and the result is the empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // The extension is tested first, so files other than PDFs are neither read nor hashed.
        if (entry.path().extension() != ".pdf" || sha256_hex(read_file(entry.path())) != wanted) continue;
        std::filesystem::path list = entry.path();
        // Only the last extension is replaced: application.pdf leads to application.fields.json in
        // the same folder.
        list.replace_extension(".fields.json");
        std::string text = read_file(list);
        // A list that is absent or isn't valid JSON doesn't end the search; a later PDF with the
        // same bytes may still supply one.
        if (json::accept(text)) return json::parse(text);
    }
    return json::array();
}

bool answer_form_route(const std::string& path, const PostedRequest& posted, httplib::Response& res) {
    if (!path.starts_with(kFormPrefix)) return false;
    // sizeof counts the terminating NUL, so the prefix length is 14 - 1 = 13 and
    // "/api/v1/form/fill" leaves "fill".
    const std::string route = path.substr(sizeof kFormPrefix - 1);
    const RequestPart* file = posted.first_file();
    if (route == "fields-with-coordinates") {
        res.status = 200;
        // A request without a file is still answered with 200 and an empty list.
        res.set_content((file == nullptr ? json::array() : fixture_fields_for(file->content)).dump(),
                        "application/json");
    } else if (route == "fill" || route == "extract-csv" || route == "extract-xlsx") {
        // The check comes before the split by route, so fill and both exports refuse a wrong data
        // part with the same 400.
        if (!is_json_part(part_named(posted, "data"))) {
            reply_bad_request(res, "The data part must be application/json");
        } else if (route == "fill") {
            send_echo(path, posted, res);
        } else {
            send_values_export(route == "extract-csv" ? "csv" : "xlsx", posted, res);
        }
    } else if (route == "form-detection/detect") {
        send_echo(path, posted, res);
        res.set_header(kDetectedHeader, kDefaultSummary.dump());
    } else if (route == "edit-fields") {
        if (!is_json_part(part_named(posted, "edits"))) {
            reply_bad_request(res, "The edits part must be application/json");
        } else {
            send_echo(path, posted, res);
        }
    } else {
        return false;
    }
    return true;
}

bool send_form_reply(const std::string& kind, const json& reply, const std::string& path,
                     const PostedRequest& posted, httplib::Response& res) {
    if (kind == "formDetect") {
        send_echo(path, posted, res);
        // operator[] on a const object must not be given a missing key, so contains has to come
        // first. Without a summary the header is left out, unlike in the default detect answer.
        if (reply.contains("summary")) res.set_header(kDetectedHeader, header_text(reply["summary"]));
        return true;
    }
    if (kind == "formEdit") {
        send_echo(path, posted, res);
        if (reply.contains("skipped")) {
            const json& skipped = reply["skipped"];
            // A string is sent exactly as scripted, which lets a test send a value that isn't
            // base64. Anything else is dumped to JSON and then encoded.
            res.set_header(kSkippedHeader,
                           skipped.is_string() ? skipped.get<std::string>() : base64(skipped.dump()));
        }
        if (reply.contains("total")) res.set_header(kSkippedTotalHeader, header_text(reply["total"]));
        return true;
    }
    return false;
}

}  // namespace vq::standin
