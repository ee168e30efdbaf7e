#pragma once

#include <functional>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace vq::standin {

// Phone-transfer sessions kept in memory, and the built front end served from
// the folder named by VQ_STANDIN_WEB_ROOT, as a real server serves the phone pages.
void install_phone_routes(httplib::Server& server, std::function<nlohmann::json()> fixtures);

// The percent-decoded segments of a request target's path, so a value sent as one
// encoded segment (a name holding "/" or "#") stays one value.
std::vector<std::string> decoded_segments(const std::string& target);

}  // namespace vq::standin
