/*
 * Tests and repairs UTF-8 through GLib, passing explicit lengths because a string_view need not
 * end in a null byte.
 */
#include "app/commands/backend/utf8_text.h"

#include <glib.h>

namespace vq::app::commands::backend {

bool is_valid_utf8(std::string_view bytes) {
    return g_utf8_validate_len(bytes.data(), bytes.size(), nullptr) != FALSE;
}

std::string utf8_lossy(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
    // GLib allocates the repaired text, so it is copied before being freed.
    std::string result(valid);
    g_free(valid);
    return result;
}

}  // namespace vq::app::commands::backend
