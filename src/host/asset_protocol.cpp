/*
 * Answers a request path from the compressed asset table. serve turns the path into a key, tries
 * the fallbacks, decompresses the hit and, for a key ending in .html, passes the body to
 * apply_policy, which writes nonces into the page and the same nonces into the policy it returns.
 * Body and policy must therefore be sent together: with another response's policy, the page's
 * nonces would not match. Nothing is kept between calls, and the caller supplies the source of the
 * nonces.
 */
#include "host/asset_protocol.hpp"

#include <sys/random.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <vector>

#include "host/asset_markers.hpp"

namespace app_lib::host {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 22> mime_types{{
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".ico", "image/x-icon"},
    {".woff", "font/woff"},
    {".woff2", "font/woff2"},
    {".ttf", "font/ttf"},
    {".otf", "font/otf"},
    {".wasm", "application/wasm"},
    {".txt", "text/plain"},
    {".map", "application/json"},
    {".xml", "application/xml"},
    {".pdf", "application/pdf"},
    {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
}};

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A % followed by two hex digits becomes one byte: %41 gives 4 * 16 + 1 = 65, the letter A. A %
// without them, as in %zz or a trailing %4, is kept as it stands, so decoding cannot fail.
std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

const EmbeddedAsset* find(const AssetTable& table, std::string_view key) {
    // A binary search: a table out of key order would make assets look absent. lower_bound gives
    // the first key not less than the wanted one, hence the check for equality.
    const auto it = std::lower_bound(table.assets.begin(), table.assets.end(), key,
                                     [](const EmbeddedAsset& asset, std::string_view k) { return asset.key < k; });
    return it != table.assets.end() && it->key == key ? &*it : nullptr;
}

Result<std::string> decompress(const EmbeddedAsset& asset) {
    // The buffer is sized from the frame's header, so a frame that does not record its content
    // size is turned down as well.
    const auto size = ZSTD_getFrameContentSize(asset.compressed.data(), asset.compressed.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN) {
        return fail("asset " + std::string(asset.key) + " is not a zstd frame");
    }
    std::string out(size, '\0');
    const auto written = ZSTD_decompress(out.data(), out.size(), asset.compressed.data(), asset.compressed.size());
    // On failure the return value is an error code and not a length, so this check must come
    // before resize.
    if (ZSTD_isError(written)) return fail(ZSTD_getErrorName(written));
    out.resize(written);
    return out;
}

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\n");
    return std::string(text.substr(first, last - first + 1));
}

// Replaces each occurrence of the placeholder with its own nonce; returns the
// nonces in the order of the occurrences.
std::vector<std::string> insert_nonces(std::string& page, std::string_view placeholder, const NonceSource& next_nonce) {
    std::vector<std::string> nonces;
    for (auto at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at)) {
        nonces.push_back(std::to_string(next_nonce()));
        page.replace(at, placeholder.size(), nonces.back());
        // Going on behind the inserted digits keeps the search from reading its own output again.
        at += nonces.back().size();
    }
    return nonces;
}

void extend_directive(std::string& directive, const std::vector<std::string>& nonces,
                      std::span<const std::string_view> hashes) {
    if (nonces.empty() && hashes.empty()) return;
    // The blanks on both sides let 'self' match only as a whole word, also at the end of the
    // directive. With one nonce 7 and no hashes, a bare script-src becomes script-src 'self'
    // 'nonce-7'.
    const bool has_self = (" " + directive + " ").find(" 'self' ") != std::string::npos;
    if (!has_self) directive += " 'self'";
    for (const auto& nonce : nonces) directive += " 'nonce-" + nonce + "'";
    for (const auto& hash : hashes) directive += " " + std::string(hash);
}

}  // namespace

std::string_view mime_type(std::string_view key) {
    for (const auto& [extension, type] : mime_types) {
        if (ends_with(key, extension)) return type;
    }
    return "application/octet-stream";
}

std::string apply_policy(std::string_view policy, std::string& page, std::span<const std::string_view> script_hashes,
                         const NonceSource& next_nonce) {
    const auto script_nonces = insert_nonces(page, script_nonce_placeholder, next_nonce);
    const auto style_nonces = insert_nonces(page, style_nonce_placeholder, next_nonce);
    std::string header;
    std::size_t start = 0;
    // The last piece puts start one past policy.size(), which ends the loop. A trailing semicolon
    // only yields an empty piece, which is skipped.
    while (start <= policy.size()) {
        auto end = policy.find(';', start);
        if (end == std::string_view::npos) end = policy.size();
        std::string directive = trim(policy.substr(start, end - start));
        start = end + 1;
        if (directive.empty()) continue;
        const auto name = directive.substr(0, directive.find(' '));
        // Only directives the policy already names are extended; none is created here.
        if (name == "script-src") extend_directive(directive, script_nonces, script_hashes);
        if (name == "style-src") extend_directive(directive, style_nonces, {});
        if (!header.empty()) header += "; ";
        header += directive;
    }
    return header;
}

Result<ServedAsset> serve(const AssetTable& table, std::string_view path, std::string_view policy,
                          const NonceSource& next_nonce) {
    // "/settings/" loses its last slash here and its first after decoding, which leaves
    // "settings". A bare "/" leaves nothing and so means index.html.
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    std::string key = percent_decode(path);
    if (!key.empty() && key.front() == '/') key.erase(0, 1);
    if (key.empty()) key = "index.html";

    const EmbeddedAsset* asset = nullptr;
    for (const auto& candidate : {"/" + key, "/" + key + ".html", "/" + key + "/index.html", std::string("/index.html")}) {
        if ((asset = find(table, candidate))) break;
    }
    if (!asset) return fail("asset not found: " + std::string(path));

    auto body = decompress(*asset);
    PASS_ON_FAILURE(body);
    // Key and type come from the asset that answered, not from the path: a client route that falls
    // back to /index.html is sent as text/html and gets a policy.
    ServedAsset served{std::string(asset->key), std::string(mime_type(asset->key)), std::move(body.value()), {}};
    if (ends_with(served.key, ".html")) {
        // The hashes of the table's script files go into the policy of each page, the inline ones
        // only into that of the page they belong to.
        std::vector<std::string_view> hashes(table.script_hashes.begin(), table.script_hashes.end());
        hashes.insert(hashes.end(), asset->inline_script_hashes.begin(), asset->inline_script_hashes.end());
        served.content_security_policy = apply_policy(policy, served.body, hashes, next_nonce);
    }
    return served;
}

std::uint64_t random_nonce() {
    std::uint64_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked for or be interrupted by a signal, so the loop
    // asks again for the rest until the whole value is filled.
    while (filled < sizeof value) {
        const auto got = getrandom(bytes + filled, sizeof value - filled, 0);
        if (got > 0) filled += static_cast<std::size_t>(got);
    }
    return value;
}

}  // namespace app_lib::host
