#pragma once

#include <string>
#include <string_view>

// The maker's addresses are build settings (CMake cache variables); the build
// always defines them.
#ifndef VELMORA_MAKER_HOST
#error "VELMORA_MAKER_HOST, VELMORA_MAKER_SITE, VELMORA_DONATION_PAGE and VELMORA_AUTHOR_PAGE come from the build"
#endif

namespace app_lib::host::manifest {

inline constexpr std::string_view product_name = "Velmora";
inline constexpr std::string_view version = "1.0.7";
inline constexpr std::string_view identifier = VELMORA_IDENTIFIER;
inline constexpr std::string_view package_name = "zorvik-3d";
inline constexpr std::string_view description = "Velmora - Bogenschießen Turnierverwaltung";

// Where the update feed lives; the only remote host pages may connect to.
inline constexpr std::string_view maker_host = VELMORA_MAKER_HOST;
inline constexpr std::string_view maker_site = VELMORA_MAKER_SITE;
inline constexpr std::string_view donation_page = VELMORA_DONATION_PAGE;
inline constexpr std::string_view author_page = VELMORA_AUTHOR_PAGE;

// The local origin every page of the program is served from.
inline constexpr std::string_view scheme = "velmora";
inline constexpr std::string_view origin = "velmora://localhost";

// Pages served from that origin, the only ones a view may show. A blank, blob
// or data document has no bridge: a window sent there would stay empty until
// the program is started again.
inline bool is_program_page(std::string_view uri) {
    return uri.starts_with(origin) && (uri.size() == origin.size() || uri[origin.size()] == '/');
}

struct WindowSpec {
    std::string label;
    std::string path;  // on the local origin
    std::string title;
    int width;
    int height;
    int min_width;
    int min_height;
    bool center;
    bool resizable;
};

inline const WindowSpec main_window{"main", "/", std::string(product_name), 1280, 900, 1024, 768, true, true};

inline std::string content_security_policy() {
    return "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
           "img-src 'self' data: blob:; font-src 'self' data:; worker-src 'self' blob:; connect-src 'self' https://" +
           std::string(maker_host);
}

}  // namespace app_lib::host::manifest
