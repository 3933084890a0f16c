#pragma once

#include <string_view>

namespace app_lib::host {

// Written into HTML assets at build time where a page wants a per-response
// nonce; the asset protocol replaces each occurrence with a fresh one.
inline constexpr std::string_view script_nonce_placeholder = "__VELMORA_SCRIPT_NONCE__";
inline constexpr std::string_view style_nonce_placeholder = "__VELMORA_STYLE_NONCE__";

}  // namespace app_lib::host
