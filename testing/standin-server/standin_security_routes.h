#pragma once

#include <httplib.h>

#include "standin_options.h"

namespace vq::standin {

// POST /api/v1/security/remove-password, decrypting for real. Installed before the generic tool reply.
void install_security_routes(httplib::Server& server, const StandinOptions& options);

}  // namespace vq::standin
