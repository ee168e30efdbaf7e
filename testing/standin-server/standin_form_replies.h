#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "standin_request.h"

namespace vq::standin {

// Reply headers of the form paths that the page reads across origins.
inline constexpr char kFormExposedHeaders[] =
    "X-Tarnwell-Detected-Fields, x-tarnwell-skipped-field-edits, x-tarnwell-skipped-field-edits-total";

// The default answers of the form paths (FIXTURES.md lists them). Answers and
// returns true when `path` is one of them.
bool answer_form_route(const std::string& path, const PostedRequest& posted, httplib::Response& res);

// Scripted replies "formDetect" and "formEdit". Answers and returns true when `kind` is one of them.
bool send_form_reply(const std::string& kind, const nlohmann::json& reply, const std::string& path,
                     const PostedRequest& posted, httplib::Response& res);

// The field list kept beside the fixture PDF whose bytes these are, else an empty list.
[[nodiscard]] nlohmann::json fixture_fields_for(const std::string& pdf);

}  // namespace vq::standin
