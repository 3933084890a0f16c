#pragma once

#include <span>
#include <string_view>

namespace app_lib::host {

// One file of the web build, zstd-compressed, with the hashes of the page's
// inline scripts (HTML pages only; empty otherwise).
struct EmbeddedAsset {
    std::string_view key;  // "/index.html", "/flags/de.png", ...
    std::string_view compressed;
    std::span<const std::string_view> inline_script_hashes;
};

// Entries sorted by key; script_hashes holds "'sha256-…'" for every .js asset.
struct AssetTable {
    std::span<const EmbeddedAsset> assets;
    std::span<const std::string_view> script_hashes;
};

// The table built into the executable (generated at build time).
AssetTable embedded_assets();

}  // namespace app_lib::host
