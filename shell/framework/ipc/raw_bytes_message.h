#pragma once

// What the shell and its web process extension agree on for raw-byte answers
// carried in shared memory. Header only: the extension includes it too.

namespace vq::fw {

// A user message to the page: parameters "(tt)" (the ticket and the answer's
// length), one file descriptor: a memfd whose first bytes are the answer, sealed
// against growing, shrinking and writing by anyone but the shell (which lends it
// again once the reply has come). A reply of the same name says the page has the bytes; a reply named
// kRawBytesRefused says it could not take them (no bridge in the page, unreadable
// memory); an unhandled message means there is no extension.
inline constexpr const char* kRawBytesMessage = "vq-raw-bytes";
inline constexpr const char* kRawBytesRefused = "vq-raw-bytes-refused";

}  // namespace vq::fw
