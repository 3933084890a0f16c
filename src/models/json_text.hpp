#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace app_lib::models {

// Compact JSON output written by hand, so the member order, the escapes and
// the number forms are exactly ours and do not depend on the library.

// A JSON string: quotation mark, backslash and control characters escaped,
// everything else (the slash and non-ASCII text included) as it is.
void write_string(std::string& out, std::string_view text);
// The shortest text that reads back as the same double; whole values keep
// ".0"; values that are not finite become null.
void write_number(std::string& out, double value);
// The number part of write_number for finite values: "2.0", "12.5", "1e16",
// "1e-7".
std::string float_text(double value);

// Writes one JSON object member by member, in the order of the calls.
class JsonObject {
public:
    // Members without the braces around them, written ahead for an object
    // whose first members are known only later (see members()).
    struct Bare {};

    explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
    JsonObject(std::string& out, Bare) : out_(out), braces_(false) {}
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;
    ~JsonObject() {
        if (braces_) out_ += '}';
    }

    JsonObject& member(std::string_view key, std::string_view text);
    JsonObject& member(std::string_view key, const std::string& text) { return member(key, std::string_view(text)); }
    JsonObject& member(std::string_view key, const char* text) { return member(key, std::string_view(text)); }
    JsonObject& member(std::string_view key, const std::optional<std::string>& text);
    JsonObject& member(std::string_view key, const std::optional<std::string_view>& text);
    JsonObject& member(std::string_view key, bool value);
    JsonObject& member(std::string_view key, int32_t value);
    JsonObject& member(std::string_view key, double value);
    // Members that a bare object wrote ahead, in their order.
    JsonObject& members(std::string_view written);
    // A member whose value another writer appends (a nested object or list).
    template <class Writer>
    JsonObject& member_with(std::string_view key, Writer&& writer) {
        open(key);
        writer(out_);
        return *this;
    }

private:
    void open(std::string_view key);

    std::string& out_;
    bool first_ = true;
    bool braces_ = true;
};

// A JSON value written out while its rows were read: long lists skip the
// records in between and are answered as they are.
struct JsonText {
    std::string text;
};

// A text buffer that each thread keeps from one answer to the next. An answer
// of megabytes grown in a fresh string is copied at every doubling, each time
// into memory the system has to hand out afresh; grown here it is copied
// once, at its exact size. While one is in use on a thread, another one made
// on the same thread works on a fresh string of its own.
class KeptText {
public:
    KeptText();
    KeptText(const KeptText&) = delete;
    KeptText& operator=(const KeptText&) = delete;
    ~KeptText();

    std::string& text() { return *text_; }
    // The text at its exact size.
    std::string copy() const { return *text_; }
    // The text itself, for an answer too long to copy; the thread keeps a
    // fresh buffer of the same capacity for the next one.
    std::string take();

private:
    std::string own_;
    std::string* text_;
    bool kept_;
};

// Writes a JSON list element by element into a kept text.
class JsonListWriter {
public:
    JsonListWriter() { text_.text() += '['; }

    // The text to append the next element to, its separator already there.
    std::string& next_element();
    JsonText finish();

private:
    KeptText text_;
};

// "[" elements "]", each written by `writer(out, element)`.
template <class T, class Writer>
void write_list(std::string& out, const std::vector<T>& items, Writer&& writer) {
    out += '[';
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        writer(out, items[i]);
    }
    out += ']';
}

// How an error text names a JSON value: "null", "boolean `true`",
// "integer `5`", "floating point `2.0`", "string \"x\"", "sequence", "map".
std::string describe(const nlohmann::json& value);

}  // namespace app_lib::models
