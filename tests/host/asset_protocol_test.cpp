/*
 * Serves pages from a small table of zstd-compressed assets and checks which asset a request path
 * reaches, what body comes back and which content security policy goes with it. serve() finds and
 * unpacks the asset; for HTML the policy gains the script hashes and one nonce for each
 * placeholder in the page, which apply_policy() is also tested for directly. Nonces come from a
 * counter shared by all tests here, so a test reads or sets the counter and does not assume where
 * it starts.
 */
#include "host/asset_protocol.hpp"

#include <gtest/gtest.h>
#include <zstd.h>

#include <string>
#include <vector>

#include "host/asset_markers.hpp"

namespace app_lib::host {
namespace {

constexpr std::string_view policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'";

// The buffer starts at the worst-case size zstd can need and is then cut to the number of bytes
// really written.
std::string compressed(std::string_view bytes) {
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
    return out;
}

// A small build folder: host page, a help page with a style nonce, a script,
// a flag, a page reached by ".html" and a file whose name needs escaping.
struct Fixture {
    std::vector<std::string> bodies;
    std::vector<EmbeddedAsset> assets;
    std::vector<std::string_view> script_hashes{"'sha256-AAAA'", "'sha256-BBBB'"};
    std::string help_page = "<style nonce=\"" + std::string(style_nonce_placeholder) + "\">h1{}</style>help";

    // Without the host page the last fallback is gone, which is how a test reaches the not-found
    // answer.
    explicit Fixture(bool with_index = true) {
        std::vector<std::pair<std::string_view, std::string>> files = {
            {"/about.html", "about"},
            {"/assets/index-abc.js", "console.log(1)"},
            {"/café.txt", "umlaut"},
            {"/flags/de.png", "\x89PNG"},
            {"/help/index.html", help_page},
        };
        if (with_index) files.push_back({"/index.html", "<div id=\"root\"></div>"});
        // Reserving up front keeps the strings in place while more are added, so a view of an
        // earlier body stays valid. The keys view string literals and so outlive the local list.
        bodies.reserve(files.size());
        for (const auto& [key, body] : files) {
            bodies.push_back(compressed(body));
            assets.push_back({key, bodies.back(), {}});
        }
    }
    AssetTable table() const { return {assets, script_hashes}; }
};

std::uint64_t counter_value = 0;
std::uint64_t counting_nonce() { return ++counter_value; }

// A path without an asset of its own is tried with ".html", then as a folder with an index page,
// and otherwise gets the host page. That holds for a missing picture too: /flags/zz.png answers
// with text/html. Escapes are decoded before the lookup, so %C3%A9 finds the é in the key.
TEST(ServeAsset, ExactKeysAndFallbacksPickTheRightAsset) {
    const Fixture fixture;
    const struct {
        std::string_view path;
        std::string_view key;
        std::string_view mime;
    } cases[] = {
        {"/", "/index.html", "text/html"},
        {"", "/index.html", "text/html"},
        {"/index.html", "/index.html", "text/html"},
        {"/participants", "/index.html", "text/html"},
        {"/reports/", "/index.html", "text/html"},
        {"/about", "/about.html", "text/html"},
        {"/help", "/help/index.html", "text/html"},
        {"/help/", "/help/index.html", "text/html"},
        {"/flags/de.png", "/flags/de.png", "image/png"},
        {"/flags/zz.png", "/index.html", "text/html"},
        {"/assets/index-abc.js", "/assets/index-abc.js", "text/javascript"},
        {"/caf%C3%A9.txt", "/café.txt", "text/plain"},
    };
    for (const auto& c : cases) {
        auto served = serve(fixture.table(), c.path, policy, counting_nonce);
        ASSERT_TRUE(served) << c.path;
        EXPECT_EQ(served->key, c.key) << c.path;
        EXPECT_EQ(served->mime, c.mime) << c.path;
    }
}

TEST(ServeAsset, BodiesAreDecompressedAndOnlyHtmlCarriesThePolicy) {
    const Fixture fixture;
    auto script = serve(fixture.table(), "/assets/index-abc.js", policy, counting_nonce);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->body, "console.log(1)");
    EXPECT_FALSE(script->content_security_policy);

    auto page = serve(fixture.table(), "/participants", policy, counting_nonce);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "<div id=\"root\"></div>");
    // The host page has no nonce placeholder, so only the script hashes are added and style-src
    // stays as it was.
    EXPECT_EQ(page->content_security_policy,
              "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-AAAA' 'sha256-BBBB'; "
              "style-src 'self' 'unsafe-inline'");
}

TEST(ServeAsset, EachResponseGetsFreshNoncesThatMatchItsPageText) {
    const Fixture fixture;
    std::vector<std::string> nonces;
    for (int load = 0; load < 2; ++load) {
        auto page = serve(fixture.table(), "/help/index.html", policy, counting_nonce);
        ASSERT_TRUE(page);
        // The page holds a single placeholder, so after the call the counter equals the nonce just
        // used. The same number must stand in the page and in style-src, or the browser would
        // refuse the style block.
        const auto nonce = std::to_string(counter_value);
        EXPECT_EQ(page->body, "<style nonce=\"" + nonce + "\">h1{}</style>help");
        EXPECT_EQ(page->content_security_policy,
                  "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'sha256-AAAA' 'sha256-BBBB'; "
                  "style-src 'self' 'unsafe-inline' 'nonce-" + nonce + "'");
        nonces.push_back(nonce);
    }
    EXPECT_NE(nonces[0], nonces[1]);
}

TEST(ApplyPolicy, AddsSelfOnlyWhereItIsMissingAndSomethingWasAdded) {
    std::string page = std::string(script_nonce_placeholder) + " " + std::string(script_nonce_placeholder);
    // Starting at 40, the two placeholders become 41 and 42, each with a nonce of its own, and
    // both are listed. 'self' is added because script-src lacks it, the hash comes last, and the
    // spacing around the semicolon is evened out.
    counter_value = 40;
    const std::string_view hashes[] = {"'sha256-C'"};
    EXPECT_EQ(apply_policy("script-src 'wasm-unsafe-eval' ;img-src data:", page, hashes, counting_nonce),
              "script-src 'wasm-unsafe-eval' 'self' 'nonce-41' 'nonce-42' 'sha256-C'; img-src data:");
    EXPECT_EQ(page, "41 42");

    std::string plain = "no placeholders";
    // With no placeholder and no hash there is nothing to add, so the directive does not gain
    // 'self' either.
    EXPECT_EQ(apply_policy("style-src 'unsafe-inline'", plain, {}, counting_nonce), "style-src 'unsafe-inline'");
}

TEST(ServeAsset, WithoutAHostPageAnUnknownPathIsNotFound) {
    const Fixture fixture(false);
    EXPECT_FALSE(serve(fixture.table(), "/participants", policy, counting_nonce));
    // Only the host page is missing; the ".html" fallback still works.
    EXPECT_TRUE(serve(fixture.table(), "/about", policy, counting_nonce));
}

}  // namespace
}  // namespace app_lib::host
