/*
 * Undoes the percent-encoding of a command name with GLib.
 */
#include "host/command_name.hpp"

#include <glib.h>

namespace app_lib::host {

std::string decode_command_name(std::string_view encoded) {
    g_autoptr(GBytes) decoded = g_uri_unescape_bytes(encoded.data(), static_cast<gssize>(encoded.size()), nullptr, nullptr);
    if (!decoded) return std::string(encoded);
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(decoded, &size));
    // GLib may give a null pointer for zero bytes, which std::string must not be handed.
    return std::string(bytes ? bytes : "", size);
}

}  // namespace app_lib::host
