// Build step: turns the web interface's build folder into a C++ source holding
// every file zstd-compressed, the CSP hashes of the script files and the
// inline-script hashes of each HTML page. Usage: embed_assets <dist> <out.cpp>
#include <openssl/evp.h>
#include <zstd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/asset_markers.hpp"

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string key;
    std::string compressed;
    std::vector<std::string> inline_script_hashes;
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool ends_with(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "'sha256-<base64>'" over the text with CRLF and lone CR turned into LF, as
// the web view hashes script text.
std::string csp_hash(const std::string& text) {
    std::string normalised;
    normalised.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            normalised += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            normalised += text[i];
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(normalised.data(), normalised.size(), digest, &length, EVP_sha256(), nullptr);
    std::string encoded(4 * ((length + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest, static_cast<int>(length));
    encoded.resize(static_cast<std::size_t>(written));
    return "'sha256-" + encoded + "'";
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool has_attribute(const std::string& open_tag, std::string_view name) {
    const std::string tag = lower(open_tag);
    for (auto at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
        const char before = tag[at - 1];
        std::size_t after = at + name.size();
        while (after < tag.size() && tag[after] == ' ') ++after;
        if ((before == ' ' || before == '\t' || before == '\n') && after < tag.size() && tag[after] == '=') return true;
    }
    return false;
}

std::string attribute_value(const std::string& open_tag, std::string_view name) {
    const std::string tag = lower(open_tag);
    auto at = tag.find(std::string(name) + "=");
    if (at == std::string::npos) return {};
    at += name.size() + 1;
    if (at < tag.size() && (tag[at] == '"' || tag[at] == '\'')) ++at;
    return open_tag.substr(at);
}

// Marks style elements and remote scripts for a per-response nonce and hashes
// the inline scripts; everything else of the page is left as written.
std::string mark_html(const std::string& html, std::vector<std::string>& inline_hashes) {
    const std::string folded = lower(html);
    std::string out;
    std::size_t position = 0;
    while (true) {
        const auto style = folded.find("<style", position);
        const auto script = folded.find("<script", position);
        const auto start = std::min(style, script);
        if (start == std::string::npos) break;
        const std::string name = start == style ? "style" : "script";
        const auto tag_end = folded.find('>', start);
        if (tag_end == std::string::npos) break;
        const auto close = folded.find("</" + name, tag_end);
        const auto body_end = close == std::string::npos ? html.size() : close;
        std::string open_tag = html.substr(start, tag_end + 1 - start);
        const std::string body = html.substr(tag_end + 1, body_end - tag_end - 1);
        const bool has_src = has_attribute(open_tag, "src");
        const bool wants_nonce = name == "style" || (has_src && attribute_value(open_tag, "src").rfind("http", 0) == 0);
        if (wants_nonce && !has_attribute(open_tag, "nonce")) {
            const auto& placeholder =
                name == "style" ? app_lib::host::style_nonce_placeholder : app_lib::host::script_nonce_placeholder;
            open_tag.insert(open_tag.size() - 1, " nonce=\"" + std::string(placeholder) + "\"");
        }
        if (name == "script" && !has_src && !body.empty()) inline_hashes.push_back(csp_hash(body));
        out += html.substr(position, start - position) + open_tag + body;
        position = body_end;
    }
    return out + html.substr(position);
}

std::string compress(const std::string& bytes) {
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    std::size_t size = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 19);
    if (ZSTD_isError(size)) throw std::runtime_error(ZSTD_getErrorName(size));
    out.resize(size);
    return out;
}

// Octal escapes of fixed width, so no following character can extend one.
std::string literal(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 4 + bytes.size() / 16 + 4);
    out += '"';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const char digits[5] = {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
                                static_cast<char>('0' + (byte & 7)), '\0'};
        out += digits;
        if (i % 64 == 63) out += "\"\n\"";
    }
    out += '"';
    return out;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: embed_assets <build folder> <output.cpp>\n";
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<Entry> entries;
    std::vector<std::string> script_hashes;
    try {
        for (const auto& file : fs::recursive_directory_iterator(root)) {
            if (!file.is_regular_file()) continue;
            Entry entry;
            entry.key = "/" + fs::relative(file.path(), root).generic_string();
            std::string bytes = read_file(file.path());
            if (ends_with(entry.key, ".html")) bytes = mark_html(bytes, entry.inline_script_hashes);
            entry.compressed = compress(bytes);
            entries.push_back(std::move(entry));
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        for (const auto& entry : entries) {
            if (ends_with(entry.key, ".js")) {
                script_hashes.push_back(csp_hash(read_file(root / entry.key.substr(1))));
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "embed_assets: " << error.what() << "\n";
        return 1;
    }

    std::ostringstream out;
    out << "// Generated by tools/embed/embed_assets from the web build; do not edit.\n"
        << "#include \"host/assets.hpp\"\n\nnamespace app_lib::host {\nnamespace {\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out << "constexpr std::string_view inline_hashes_" << i << "[] = {";
        for (const auto& hash : entries[i].inline_script_hashes) out << quoted(hash) << ", ";
        out << "\"\"};\n";
    }
    out << "constexpr std::string_view script_hashes[] = {";
    for (const auto& hash : script_hashes) out << quoted(hash) << ", ";
    out << "\"\"};\nconst EmbeddedAsset assets[] = {\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        out << "{" << quoted(entry.key) << ", std::string_view(" << literal(entry.compressed) << ", "
            << entry.compressed.size() << "), std::span(inline_hashes_" << i << ", "
            << entry.inline_script_hashes.size() << ")},\n";
    }
    out << "};\n}  // namespace\n\nAssetTable embedded_assets() {\n"
        << "    return {std::span(assets, " << entries.size() << "), std::span(script_hashes, "
        << script_hashes.size() << ")};\n}\n\n}  // namespace app_lib::host\n";

    std::ofstream file(argv[2], std::ios::binary);
    file << out.str();
    return file ? 0 : 1;
}
