#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;

namespace vq::fw {

// Raw-byte answers reach the page as a script evaluation carrying Base64 text,
// by far the quickest road WebKitGTK offers for large data: a custom-scheme
// response is fed to the page in 8 KiB pieces, and a reply value is serialised.
// The call itself is answered with the ticket under which the bytes arrive.
void deliver_bytes_to_page(WebKitWebView* view, std::uint64_t ticket, const std::vector<std::uint8_t>& bytes);

// The script that hands the page the bytes of a ticket.
[[nodiscard]] std::string bytes_delivery_script(std::uint64_t ticket, const std::vector<std::uint8_t>& bytes);

}  // namespace vq::fw
