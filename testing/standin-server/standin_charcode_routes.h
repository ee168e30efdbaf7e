#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

namespace vq::standin {

inline constexpr const char* kEncodeCharcodesPath = "/api/v1/general/pdf-text-editor/encode-charcodes";

// The codes a font of the posted document uses for the asked characters. The body is
// JSON {pdfBase64, pageIndex, fontName, fontSha256?, text}; the font is found on that
// page (its form objects included) by base name, the hash choosing among equal names,
// and its /ToUnicode map is read backwards. Answers {charcodes, missing}, or an
// {error} with status 400 (unreadable request) or 404 (no such font).
void answer_encode_charcodes(const std::string& body, httplib::Response& res);

// Exposed for the tests: the code of each Unicode text the /ToUnicode map names,
// the lowest code when several map to the same text.
[[nodiscard]] nlohmann::json inverted_to_unicode(const std::string& cmap);

}  // namespace vq::standin
