#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app/plugin.h"

namespace vq::fw {

// "opener": opens URLs with the system's default handler ("plugin:opener|open_url"),
// within the capability's scope for the command and the opener's global scope. Its
// page script sends clicked external links there instead of into the web view.
[[nodiscard]] std::unique_ptr<Plugin> make_opener_plugin();

// Whether the opener may open a URL under these scopes.
[[nodiscard]] bool opener_allows_url(const std::vector<nlohmann::json>& scopes, std::string_view url);

// A mailto: address without its attach and attachment fields, which mail clients
// read as local files to attach; any other address as it is.
[[nodiscard]] std::string without_mail_attachments(std::string_view uri);

// Opens a URL with the desktop's default handler and answers the call: null, or
// the failure's text. A mail address loses the files it would attach.
void open_with_default_handler(const std::string& uri, const Responder& responder);

}  // namespace vq::fw
