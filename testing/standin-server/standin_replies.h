#pragma once

#include <httplib.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin_request.h"

namespace vq::standin {

// The longest delay a scripted reply may ask for; a test never waits longer.
inline constexpr int kMaxReplyDelayMs = 10'000;

// Answers a tool call with one scripted reply (FIXTURES.md lists the kinds).
void send_scripted_reply(const nlohmann::json& reply, const std::string& path, const PostedRequest& posted,
                         httplib::Response& res);

// The default answer to a tool call: the first file part echoed as a PDF named
// "<base>_<last path segment>.pdf" (a blank page named "result_…" without a file).
void send_echo(const std::string& path, const PostedRequest& posted, httplib::Response& res);

// A ZIP archive of the given entries (name, content), written with libarchive.
[[nodiscard]] std::string zip_archive(const std::vector<std::pair<std::string, std::string>>& entries);

// The bytes a base64 text stands for; empty when it is not base64.
[[nodiscard]] std::string base64_decoded(const std::string& text);

// "attachment; filename=\"…\"", with filename* (RFC 8187) when one is given.
[[nodiscard]] std::string attachment_header(const std::string& name, const std::string& extended_name = "");

}  // namespace vq::standin
