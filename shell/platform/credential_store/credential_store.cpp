#include "platform/credential_store/credential_store.h"

namespace vq::platform {

std::size_t utf16_length(const std::string& utf8) {
    std::size_t units = 0;
    for (unsigned char byte : utf8) {
        if ((byte & 0xC0) == 0x80) continue;  // continuation byte
        units += (byte >= 0xF0) ? 2 : 1;      // four-byte sequences become surrogate pairs
    }
    return units;
}

}  // namespace vq::platform
