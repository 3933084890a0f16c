#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/assets.hpp"
#include "result.hpp"

namespace app_lib::host {

// What the custom scheme answers for one path of the local origin.
struct ServedAsset {
    std::string key;   // the asset that answered, after the fallbacks
    std::string mime;  // content type, also sent as the Content-Type header
    std::string body;  // decompressed bytes; placeholders replaced in HTML
    std::optional<std::string> content_security_policy;  // HTML pages only
};

using NonceSource = std::function<std::uint64_t()>;

// Answers a request path (query and fragment already removed): exact key,
// then key + ".html", key + "/index.html", then "index.html", so client
// routes survive a reload. Fails only when not even "index.html" exists or
// an asset does not decompress.
Result<ServedAsset> serve(const AssetTable& table, std::string_view path, std::string_view policy,
                          const NonceSource& next_nonce);

// The policy as sent with one HTML page: nonces for the placeholders of the
// page (replaced in `page`), 'self' and the given script hashes added.
std::string apply_policy(std::string_view policy, std::string& page, std::span<const std::string_view> script_hashes,
                         const NonceSource& next_nonce);

std::string_view mime_type(std::string_view key);

// The default nonce source: the system's cryptographic random source.
std::uint64_t random_nonce();

}  // namespace app_lib::host
