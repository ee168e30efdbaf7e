#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "standin_request.h"

namespace vq::standin {

// Scripted replies of the security, review, conversion and OCR tools (FIXTURES.md
// lists them). Answers and returns true when `kind` is one of them.
bool send_review_reply(const std::string& kind, const nlohmann::json& reply, const std::string& path,
                       const PostedRequest& posted, httplib::Response& res);

inline constexpr const char* kAccessibilityReportPath = "/api/v1/security/accessibility-report";

// POST of a PDF to the accessibility report: every image XObject of every page is listed in
// `figuresNeedingDescription` as {id "p<page>-<resource name>", page (from 1)}.
void answer_accessibility_report(const PostedRequest& posted, httplib::Response& res);

// GET /api/v1/ui-data/ocr-pdf: the fixture's "ocrLanguages", else a list with a repeated code.
void answer_ocr_languages(httplib::Response& res, const nlohmann::json& fixtures);

// A valid 1 × 1 PNG image.
[[nodiscard]] std::string one_pixel_png();

}  // namespace vq::standin
