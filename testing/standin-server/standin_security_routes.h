#pragma once

#include <httplib.h>

#include <functional>

#include "standin_options.h"
#include "standin_request.h"

namespace vq::standin {

// Called with each request the security routes take, for the request journal.
using SecurityJournal = std::function<void(const httplib::Request&, const PostedRequest&)>;

// POST /api/v1/security/remove-password, decrypting for real. Installed before the generic tool reply.
void install_security_routes(httplib::Server& server, const StandinOptions& options, SecurityJournal journal);

}  // namespace vq::standin
