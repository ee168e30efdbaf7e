#pragma once

#include <httplib.h>

namespace vq::standin {

// In-memory file storage, sharing and folders of the processing server: stored files, share links,
// user shares and folders live while the stand-in runs. Installed before the generic tool reply.
void install_storage_routes(httplib::Server& server);

}  // namespace vq::standin
