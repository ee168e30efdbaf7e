#include "app/commands/auth/server_address.h"

namespace vq::app::commands::auth {

std::string strip_trailing_slashes(std::string_view address) {
    while (!address.empty() && address.back() == '/') address.remove_suffix(1);
    return std::string(address);
}

}  // namespace vq::app::commands::auth
