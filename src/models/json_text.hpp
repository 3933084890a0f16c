#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace app_lib::models {

// Compact JSON output written by hand, so the member order, the escapes and
// the number forms are exactly ours and do not depend on the library. It is
// kept beside nlohmann-json for its speed: the list of 10,000 participants
// takes 15 ms here against 400 ms for nlohmann's ordered_json built from the
// records and dumped, and 123 ms for the dump of a built document alone, with
// the same bytes (medians of 5, RelWithDebInfo build, on a loaded machine):
// `bash scripts/build velmora_json_bench && build/bench/velmora_json_bench
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true`.

// A JSON string: quotation mark, backslash and control characters escaped,
// everything else (the slash and non-ASCII text included) as it is.
void write_string(std::string& out, std::string_view text);
// The shortest text that reads back as the same double, as JSON members
// write finite values: whole values keep ".0": "2.0", "12.5", "1e16", "1e-7".
std::string float_text(double value);

// A member name written into the program. It is checked when the program is
// built for characters that would need escapes and for its length, so
// writing it is a copy into the object's buffer.
class JsonKey {
public:
    static constexpr size_t kLongest = 64;

    template <size_t N>
    consteval JsonKey(const char (&name)[N]) : name_(name, N - 1) {
        if (name_.size() > kLongest) throw "a member name this long is not expected";
        for (char c : name_) {
            if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') throw "a member name needs an escape";
        }
    }

    std::string_view name() const { return name_; }

private:
    std::string_view name_;
};

// Writes one JSON object member by member, in the order of the calls.
// Members are put together in a buffer of the object's own and go into the
// text a buffer at a time: a row's thirty short pieces appended one by one
// cost more in the string's bookkeeping than in their bytes. The text holds
// the object once the writer is gone (or before a nested value is written).
class JsonObject {
public:
    // Members without the braces around them, written ahead for an object
    // whose first members are known only later (see members()).
    struct Bare {};

    explicit JsonObject(std::string& out) : out_(out) { buffer_[used_++] = '{'; }
    JsonObject(std::string& out, Bare) : out_(out), braces_(false) {}
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;
    ~JsonObject() {
        if (braces_) *room(1) = '}';
        flush();
    }

    JsonObject& member(JsonKey key, std::string_view text);
    JsonObject& member(JsonKey key, const std::string& text) { return member(key, std::string_view(text)); }
    JsonObject& member(JsonKey key, const char* text) { return member(key, std::string_view(text)); }
    JsonObject& member(JsonKey key, const std::optional<std::string>& text);
    JsonObject& member(JsonKey key, const std::optional<std::string_view>& text);
    JsonObject& member(JsonKey key, bool value);
    JsonObject& member(JsonKey key, int32_t value);
    // A value that is not finite becomes null.
    JsonObject& member(JsonKey key, double value);
    // A member whose name comes from the data (a setting's key), escaped as
    // it needs.
    JsonObject& named_member(std::string_view name, std::string_view text);
    // Members that a bare object wrote ahead, in their order.
    JsonObject& members(std::string_view written);
    // A member whose value another writer appends (a nested object or list).
    template <class Writer>
    JsonObject& member_with(JsonKey key, Writer&& writer) {
        open(key);
        flush();
        writer(out_);
        return *this;
    }

private:
    static constexpr size_t kBuffer = 1024;
    static_assert(kBuffer > JsonKey::kLongest + 4);

    // Writes `,"key":` (or `"key":` for the first member) into the buffer.
    void open(JsonKey key);
    // Room for `count` more bytes in the buffer, flushed first when they do
    // not fit; `count` is at most kBuffer.
    char* room(size_t count) {
        if (kBuffer - used_ < count) flush();
        char* at = buffer_ + used_;
        used_ += count;
        return at;
    }
    // Takes back what room() gave beyond the bytes written up to `end`.
    void written_to(const char* end) { used_ = static_cast<size_t>(end - buffer_); }
    void flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }

    std::string& out_;
    bool first_ = true;
    bool braces_ = true;
    size_t used_ = 0;
    char buffer_[kBuffer];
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
