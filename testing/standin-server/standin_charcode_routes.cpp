/*
 * Answers which character codes a PDF font uses for given characters. answer_encode_charcodes
 * parses the body and turns exceptions into error replies; answer_for opens the posted document,
 * picks the font with find_font and looks each character up in the map from inverted_to_unicode.
 * That map is built by splitting the CMap into PDF tokens and reading its bfchar and bfrange
 * sections backwards, from text to code. Helpers report a bad request by throwing RequestError, so
 * they must run inside the route's try block.
 */
#include "standin_charcode_routes.h"

#include <map>
#include <memory>
#include <optional>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <qpdf/QUtil.hh>
#include <set>
#include <stdexcept>
#include <vector>

#include "standin_journal.h"
#include "standin_replies.h"

namespace vq::standin {
namespace {

using nlohmann::json;

// Nested form objects deeper than this are not searched; a cycle stops earlier.
constexpr int kMaxFormDepth = 8;
// Guards against a hostile /ToUnicode range that would fill memory.
constexpr unsigned long kMaxRangeLength = 0x10000;

// Carries the HTTP status along with the message, so a helper deep in the lookup can decide the
// reply.
struct RequestError : std::runtime_error {
    int status;
    RequestError(int code, const std::string& message) : std::runtime_error(message), status(code) {}
};

// Reads the bytes as a big-endian number: <0100> gives 0x01 << 8 | 0x00 = 256. The byte length is
// not kept, so <05> and <0005> give the same code.
unsigned long code_of(const std::string& bytes) {
    unsigned long code = 0;
    for (unsigned char c : bytes) code = (code << 8) | c;
    return code;
}

std::string utf16_text(const std::string& bytes) {
    return QUtil::utf16_to_utf8(bytes);
}

// The UTF-16 text one past `bytes` (the last unit incremented), as a bfrange steps.
std::string next_utf16(std::string bytes) {
    // Works from the last byte and carries on only when a byte wraps to zero: 00 FF becomes 01 00,
    // while 00 69 stops at once as 00 6A.
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) {
        auto& unit = reinterpret_cast<unsigned char&>(*it);
        if (++unit != 0) break;
    }
    return bytes;
}

// Passing true to readToken makes a malformed token come back as tt_bad instead of an exception.
// Reading ends there, and the tokens before it are still used.
std::vector<QPDFTokenizer::Token> tokens_of(const std::string& cmap) {
    auto input = std::make_shared<BufferInputSource>("ToUnicode", cmap);
    QPDFTokenizer tokenizer;
    tokenizer.allowEOF();
    std::vector<QPDFTokenizer::Token> tokens;
    for (;;) {
        QPDFTokenizer::Token token = tokenizer.readToken(input, "ToUnicode", true);
        if (token.getType() == QPDFTokenizer::tt_eof || token.getType() == QPDFTokenizer::tt_bad) break;
        tokens.push_back(token);
    }
    return tokens;
}

// Hex strings such as <0041> are also tt_string, and their value is the decoded bytes, not the
// digits.
bool is_string(const QPDFTokenizer::Token& token) {
    return token.getType() == QPDFTokenizer::tt_string;
}

// The lowest code wins for a text named twice, so the answer does not depend on map order.
void remember(std::map<std::string, unsigned long>& codes, const std::string& text, unsigned long code) {
    auto [at, inserted] = codes.emplace(text, code);
    if (!inserted && code < at->second) at->second = code;
}

// Decodes general-purpose filters such as Flate first, so hashes and CMap parsing work on the
// plain content rather than on the stored form.
std::string stream_bytes(QPDFObjectHandle stream) {
    std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
    return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

std::string font_program(QPDFObjectHandle font) {
    // A Type0 font has no descriptor of its own; the embedded program hangs on its descendant
    // font. The result is empty when no program is embedded.
    if (font.getKey("/Subtype").isNameAndEquals("/Type0")) {
        QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
        if (descendants.isArray() && descendants.getArrayNItems() > 0) font = descendants.getArrayItem(0);
    }
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    if (!descriptor.isDictionary()) return {};
    for (const char* key : {"/FontFile", "/FontFile2", "/FontFile3"}) {
        QPDFObjectHandle file = descriptor.getKey(key);
        if (file.isStream()) return stream_bytes(file);
    }
    return {};
}

// A subset tag is six capital letters and a plus sign: "ABCDEF+Demo" gives "Demo". The size check
// demands at least one character after the plus, and a name with a lowercase letter in the first
// six stays whole.
std::string without_subset_tag(const std::string& name) {
    bool tagged = name.size() > 7 && name[6] == '+';
    for (std::size_t i = 0; tagged && i < 6; ++i) tagged = name[i] >= 'A' && name[i] <= 'Z';
    return tagged ? name.substr(7) : name;
}

// Every font the page's resources name, those of its form objects included.
void collect_fonts(QPDFObjectHandle resources, int depth, std::set<QPDFObjGen>& seen,
                   std::vector<QPDFObjectHandle>& fonts) {
    if (!resources.isDictionary() || depth > kMaxFormDepth) return;
    QPDFObjectHandle font_dict = resources.getKey("/Font");
    if (font_dict.isDictionary()) {
        for (auto [name, font] : font_dict.ditems()) {
            if (font.isDictionary()) fonts.push_back(font);
        }
    }
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) return;
    for (auto [name, xobject] : xobjects.ditems()) {
        if (!xobject.isStream() || !xobject.getDict().getKey("/Subtype").isNameAndEquals("/Form")) continue;
        // A form already visited is skipped, which ends cycles and keeps a form used twice from
        // listing its fonts twice.
        if (!seen.insert(xobject.getObjGen()).second) continue;
        collect_fonts(xobject.getDict().getKey("/Resources"), depth + 1, seen, fonts);
    }
}

// Page indexes count from zero, while the message for a missing font counts from one. The page's
// own fonts come before those of its forms, so they win when names are equal.
QPDFObjectHandle find_font(QPDF& pdf, int page_index, const std::string& name, const std::string& sha256) {
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    if (page_index < 0 || static_cast<std::size_t>(page_index) >= pages.size()) {
        throw RequestError(400, "pageIndex is not a page of the document");
    }
    std::vector<QPDFObjectHandle> fonts;
    std::set<QPDFObjGen> seen;
    collect_fonts(pages[static_cast<std::size_t>(page_index)].getAttribute("/Resources", false), 0, seen,
                  fonts);
    std::optional<QPDFObjectHandle> by_name;
    for (QPDFObjectHandle font : fonts) {
        QPDFObjectHandle base = font.getKey("/BaseFont");
        // getName includes the leading slash, which substr(1) drops before the comparison.
        if (!base.isName() || without_subset_tag(base.getName().substr(1)) != name) continue;
        if (sha256.empty() || sha256_hex(font_program(font)) == sha256) return font;
        // With a hash that matches no font, the first font of that name is the answer instead of
        // an error.
        if (!by_name) by_name = font;
    }
    if (!by_name)
        throw RequestError(404, "Font " + name + " is not used on page " + std::to_string(page_index + 1));
    return *by_name;
}

// The characters of a UTF-8 text, one code point each.
std::vector<std::string> characters_of(const std::string& text) {
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < text.size();) {
        auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte tells the length: 0xCE (Greek alpha) gives 2 and 0xF0 (an emoji) gives 4.
        // This relies on valid UTF-8, which json::parse has already enforced for the request.
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        characters.push_back(text.substr(at, length));
        at += length;
    }
    return characters;
}

json answer_for(const json& request) {
    // The contains checks come first because operator[] on a const json must not be given a
    // missing key.
    if (!request.is_object() || !request.contains("pdfBase64") || !request["pdfBase64"].is_string() ||
        !request.contains("fontName") || !request["fontName"].is_string() || !request.contains("text") ||
        !request["text"].is_string()) {
        throw RequestError(400, "pdfBase64, fontName and text are required");
    }
    // QPDF reads from this buffer without copying it, so bytes is declared before pdf and outlives
    // it.
    std::string bytes = base64_decoded(request["pdfBase64"].get<std::string>());
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    try {
        pdf.processMemoryFile("posted", bytes.data(), bytes.size());
    } catch (const std::exception& error) {
        throw RequestError(400, std::string("The document cannot be read: ") + error.what());
    }
    // value() falls back only when the key is absent; a value of the wrong type throws and ends as
    // a 400 in the route.
    int page_index = request.value("pageIndex", 0);
    std::string sha256 = request.value("fontSha256", "");
    QPDFObjectHandle font = find_font(pdf, page_index, request["fontName"].get<std::string>(), sha256);
    QPDFObjectHandle to_unicode = font.getKey("/ToUnicode");
    // A font without a /ToUnicode stream gives an empty map, so each asked character is reported
    // as missing.
    json codes = to_unicode.isStream() ? inverted_to_unicode(stream_bytes(to_unicode)) : json::object();
    json answer{{"charcodes", json::array()}, {"missing", json::array()}};
    for (const std::string& character : characters_of(request["text"].get<std::string>())) {
        if (codes.contains(character)) {
            answer["charcodes"].push_back(codes[character]);
        } else {
            answer["missing"].push_back(character);
        }
    }
    return answer;
}

}  // namespace

// Walks the tokens with a small state: begin and end words switch the section, and strings inside
// a section are taken in pairs (bfchar) or in triples (bfrange). Tokens that fit neither, such as
// the entry counts, are passed over one at a time.
json inverted_to_unicode(const std::string& cmap) {
    std::map<std::string, unsigned long> codes;
    std::vector<QPDFTokenizer::Token> tokens = tokens_of(cmap);
    enum class Section { none, chars, ranges } section = Section::none;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const QPDFTokenizer::Token& token = tokens[i];
        if (token.getType() == QPDFTokenizer::tt_word) {
            const std::string& word = token.getValue();
            // Words other than these four leave the section as it is.
            section = word == "beginbfchar"                           ? Section::chars
                      : word == "beginbfrange"                        ? Section::ranges
                      : (word == "endbfchar" || word == "endbfrange") ? Section::none
                                                                      : section;
            continue;
        }
        if (section == Section::chars && i + 1 < tokens.size() && is_string(token) &&
            is_string(tokens[i + 1])) {
            remember(codes, utf16_text(tokens[i + 1].getValue()), code_of(token.getValue()));
            ++i;
        } else if (section == Section::ranges && i + 2 < tokens.size() && is_string(token) &&
                   is_string(tokens[i + 1])) {
            unsigned long low = code_of(token.getValue());
            unsigned long high = code_of(tokens[i + 1].getValue());
            // At most 0x10000 codes are expanded: <0000> <FFFF> has a difference of 0xFFFF and
            // passes, <0000> <10000> does not. Reversed bounds are dropped as well.
            if (high < low || high - low >= kMaxRangeLength) {
                i += 2;
                continue;
            }
            if (is_string(tokens[i + 2])) {
                std::string text = tokens[i + 2].getValue();
                // A single string is the text of the first code and steps with it: <43> <45>
                // <0069> gives i = 0x43, j = 0x44, k = 0x45.
                for (unsigned long code = low; code <= high; ++code, text = next_utf16(text)) {
                    remember(codes, utf16_text(text), code);
                }
                i += 2;
            } else if (tokens[i + 2].getType() == QPDFTokenizer::tt_array_open) {
                // An array names one text per code. The loop stops at whichever ends first, the
                // array's strings or the code range.
                std::size_t at = i + 3;
                for (unsigned long code = low; at < tokens.size() && is_string(tokens[at]) && code <= high;
                     ++code, ++at) {
                    remember(codes, utf16_text(tokens[at].getValue()), code);
                }
                while (at < tokens.size() && tokens[at].getType() != QPDFTokenizer::tt_array_close) ++at;
                // Leaves i on the closing bracket, so the outer loop goes on with the token after
                // it.
                i = at;
            }
        }
    }
    json inverted = json::object();
    for (const auto& [text, code] : codes) {
        if (!text.empty()) inverted[text] = code;
    }
    return inverted;
}

void answer_encode_charcodes(const std::string& body, httplib::Response& res) {
    try {
        json request = json::parse(body, nullptr, false);
        if (request.is_discarded()) throw RequestError(400, "The request body is not JSON");
        res.status = 200;
        // A throw from answer_for skips set_content, and the handlers below replace the 200 set
        // just before.
        res.set_content(answer_for(request).dump(), "application/json");
    } catch (const RequestError& error) {
        res.status = error.status;
        res.set_content(json{{"error", error.what()}}.dump(), "application/json");
    } catch (const std::exception& error) {
        res.status = 400;
        res.set_content(json{{"error", error.what()}}.dump(), "application/json");
    }
}

}  // namespace vq::standin
