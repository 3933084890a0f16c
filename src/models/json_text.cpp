#include "models/json_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "models/utf8.hpp"

namespace app_lib::models {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The bytes a JSON string cannot hold as they are.
constexpr auto kNeedsEscape = [] {
    std::array<bool, 256> table{};
    for (int byte = 0; byte < 0x20; ++byte) table[byte] = true;
    table['"'] = table['\\'] = true;
    return table;
}();

constexpr uint64_t kEachByte = 0x0101010101010101;
constexpr uint64_t kHighBits = 0x8080808080808080;

// Whether any of the eight bytes from `bytes` is one of kNeedsEscape: below
// 0x20, a quotation mark or a backslash. The tests for "a byte below n" and
// "a zero byte" are exact for the word as a whole.
bool word_needs_escape(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    const auto below = [](uint64_t w, uint64_t n) { return (w - kEachByte * n) & ~w & kHighBits; };
    return below(word, 0x20) | below(word ^ (kEachByte * '"'), 1) | below(word ^ (kEachByte * '\\'), 1);
}

// Where the first byte from `from` on that kNeedsEscape names lies, or the
// size when there is none; eight plain bytes at a time are passed over with
// one test.
size_t plain_until(std::string_view text, size_t from) {
    const char* bytes = text.data();
    const size_t size = text.size();
    size_t i = from;
    while (size - i >= sizeof(uint64_t) && !word_needs_escape(bytes + i)) i += sizeof(uint64_t);
    while (i < size && !kNeedsEscape[static_cast<unsigned char>(bytes[i])]) ++i;
    return i;
}

// Whether no byte of `text` is one of kNeedsEscape. A text of eight bytes or
// more is tested a word at a time, its last word overlapping the one before,
// so ids and names need no test byte by byte.
bool is_plain(std::string_view text) {
    const char* bytes = text.data();
    const size_t size = text.size();
    if (size < sizeof(uint64_t)) return plain_until(text, 0) == size;
    for (size_t i = 0; size - i > sizeof(uint64_t); i += sizeof(uint64_t)) {
        if (word_needs_escape(bytes + i)) return false;
    }
    return !word_needs_escape(bytes + size - sizeof(uint64_t));
}

// Room for `count` more bytes at the end of `out`, written by the caller:
// one size check for a piece instead of one per character.
char* grow(std::string& out, size_t count) {
    const size_t size = out.size();
    out.resize(size + count);
    return out.data() + size;
}

// Writes `,"key":` (without the comma for a first member) from `at` on and
// answers where it ends; the key must need no escapes.
char* put_key(char* at, bool separator, std::string_view key) {
    if (separator) *at++ = ',';
    *at++ = '"';
    std::memcpy(at, key.data(), key.size());
    at += key.size();
    *at++ = '"';
    *at++ = ':';
    return at;
}

struct Range {
    char32_t first, last;
};

// Characters an error text shows as \u{...}: controls, format and separator
// characters, private use and non-characters (invisible or ambiguous in a
// message), and the common combining marks, which would otherwise attach
// themselves to the quotation mark before them.
constexpr Range kEscapedInDescriptions[] = {
    {0x00, 0x1F},       {0x7F, 0x9F},       {0xAD, 0xAD},       {0x300, 0x36F},     {0x483, 0x489},
    {0x591, 0x5BD},     {0x5BF, 0x5BF},     {0x5C1, 0x5C2},     {0x5C4, 0x5C5},     {0x5C7, 0x5C7},
    {0x600, 0x605},     {0x610, 0x61A},     {0x61C, 0x61C},     {0x64B, 0x65F},     {0x670, 0x670},
    {0x6D6, 0x6DD},     {0x6DF, 0x6E4},     {0x6E7, 0x6E8},     {0x6EA, 0x6ED},     {0x70F, 0x70F},
    {0x900, 0x903},     {0x93A, 0x93C},     {0x93E, 0x94F},     {0x951, 0x957},     {0x180E, 0x180E},
    {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},   {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x206F},
    {0x20D0, 0x20FF},   {0x3000, 0x3000},   {0xD800, 0xDFFF},   {0xE000, 0xF8FF},   {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0xFFFE, 0xFFFF},   {0xE0000, 0xE0FFF},
    {0xF0000, 0x10FFFF},
};

bool escaped_in_description(char32_t code) {
    for (const auto& range : kEscapedInDescriptions) {
        if (code >= range.first && code <= range.last) return true;
    }
    return false;
}

std::string quote_for_description(std::string_view text) {
    std::string out = "\"";
    size_t position = 0;
    while (position < text.size()) {
        const size_t start = position;
        const char32_t code = next_code_point(text, position);
        switch (code) {
            case U'"': out += "\\\""; continue;
            case U'\\': out += "\\\\"; continue;
            case U'\t': out += "\\t"; continue;
            case U'\r': out += "\\r"; continue;
            case U'\n': out += "\\n"; continue;
            case U'\0': out += "\\0"; continue;
            default: break;
        }
        if (escaped_in_description(code)) {
            char digits[8];
            auto end = std::to_chars(digits, digits + sizeof digits, static_cast<uint32_t>(code), 16).ptr;
            out += "\\u{";
            out.append(digits, end);
            out += '}';
        } else {
            out.append(text.substr(start, position - start));
        }
    }
    out += '"';
    return out;
}

}  // namespace

// A text without escapes, the usual case, goes in as one piece with its
// quotation marks; otherwise the plain runs between escapes go in whole.
void write_string(std::string& out, std::string_view text) {
    const char* bytes = text.data();
    const size_t size = text.size();
    size_t i = plain_until(text, 0);
    if (i == size) {
        char* at = grow(out, size + 2);
        at[0] = '"';
        std::memcpy(at + 1, bytes, size);
        at[size + 1] = '"';
        return;
    }
    out += '"';
    size_t plain_from = 0;
    while (i < size) {
        out.append(bytes + plain_from, i - plain_from);
        const auto byte = static_cast<unsigned char>(bytes[i]);
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                out += "\\u00";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
        }
        plain_from = ++i;
        i = plain_until(text, i);
    }
    out.append(bytes + plain_from, size - plain_from);
    out += '"';
}

std::string float_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Plain digits for the everyday range, an exponent outside it, as a
    // reader of the message would write the number.
    if (magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16)) {
        auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
        std::string text(buffer, end);
        if (text.find('.') == std::string::npos) text += ".0";
        return text;
    }
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    std::string text(buffer, end);
    // "1e+16" -> "1e16", "1e-07" -> "1e-7"
    const size_t e = text.find('e');
    std::string exponent = text.substr(e + 1);
    const bool negative = exponent[0] == '-';
    exponent.erase(0, exponent.find_first_not_of("+-"));
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return text.substr(0, e + 1) + (negative ? "-" : "") + exponent;
}

namespace {

struct ThreadText {
    std::string text;
    bool in_use = false;
};

ThreadText& thread_text() {
    thread_local ThreadText kept;
    return kept;
}

}  // namespace

KeptText::KeptText() : text_(&own_), kept_(!thread_text().in_use) {
    if (kept_) {
        thread_text().in_use = true;
        text_ = &thread_text().text;
    }
}

KeptText::~KeptText() {
    if (kept_) {
        text_->clear();
        thread_text().in_use = false;
    }
}

std::string KeptText::take() {
    std::string taken = std::move(*text_);
    text_->clear();
    if (kept_) text_->reserve(taken.capacity());
    return taken;
}

std::string& JsonListWriter::next_element() {
    std::string& text = text_.text();
    if (text.size() > 1) text += ',';
    return text;
}

JsonText JsonListWriter::finish() {
    text_.text() += ']';
    return JsonText{text_.take()};
}

void JsonObject::open(JsonKey key) {
    const bool separator = !first_;
    first_ = false;
    const std::string_view name = key.name();
    put_key(room(name.size() + 3 + (separator ? 1 : 0)), separator, name);
}

JsonObject& JsonObject::members(std::string_view written) {
    if (written.empty()) return *this;
    if (!first_) *room(1) = ',';
    first_ = false;
    // Written once already, so they go straight into the text rather than
    // through the buffer a second time.
    flush();
    out_ += written;
    return *this;
}

JsonObject& JsonObject::member(JsonKey key, std::string_view text) {
    // The common member, a short text without escapes, goes into the buffer
    // in one piece with its key.
    const std::string_view name = key.name();
    if (name.size() + text.size() + 6 <= kBuffer && is_plain(text)) {
        const bool separator = !first_;
        first_ = false;
        char* at = put_key(room(name.size() + text.size() + 5 + (separator ? 1 : 0)), separator, name);
        *at++ = '"';
        std::memcpy(at, text.data(), text.size());
        at[text.size()] = '"';
        return *this;
    }
    open(key);
    flush();
    write_string(out_, text);
    return *this;
}

JsonObject& JsonObject::named_member(std::string_view name, std::string_view text) {
    flush();
    if (!first_) out_ += ',';
    first_ = false;
    write_string(out_, name);
    out_ += ':';
    write_string(out_, text);
    return *this;
}

JsonObject& JsonObject::member(JsonKey key, const std::optional<std::string>& text) {
    return member(key, text ? std::optional<std::string_view>(*text) : std::nullopt);
}

JsonObject& JsonObject::member(JsonKey key, const std::optional<std::string_view>& text) {
    if (text) return member(key, *text);
    open(key);
    std::memcpy(room(4), "null", 4);
    return *this;
}

JsonObject& JsonObject::member(JsonKey key, bool value) {
    open(key);
    if (value) {
        std::memcpy(room(4), "true", 4);
    } else {
        std::memcpy(room(5), "false", 5);
    }
    return *this;
}

JsonObject& JsonObject::member(JsonKey key, int32_t value) {
    open(key);
    constexpr size_t kDigits = 11;  // "-2147483648"
    char* at = room(kDigits);
    written_to(std::to_chars(at, at + kDigits, value).ptr);
    return *this;
}

JsonObject& JsonObject::member(JsonKey key, double value) {
    open(key);
    if (!std::isfinite(value)) {
        std::memcpy(room(4), "null", 4);
        return *this;
    }
    const std::string text = float_text(value);
    std::memcpy(room(text.size()), text.data(), text.size());
    return *this;
}

std::string describe(const nlohmann::json& value) {
    using Kind = nlohmann::json::value_t;
    switch (value.type()) {
        case Kind::null: return "null";
        case Kind::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case Kind::number_integer: return "integer `" + std::to_string(value.get<int64_t>()) + "`";
        case Kind::number_unsigned: return "integer `" + std::to_string(value.get<uint64_t>()) + "`";
        case Kind::number_float: return "floating point `" + float_text(value.get<double>()) + "`";
        case Kind::string: return "string " + quote_for_description(value.get_ref<const std::string&>());
        case Kind::array: return "sequence";
        default: return "map";
    }
}

}  // namespace app_lib::models
