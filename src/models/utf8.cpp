#include "models/utf8.hpp"

#include <cstdint>
#include <cstring>
#include <string>

namespace app_lib::models {

namespace {

// Length of the sequence a lead byte starts, and the range its second byte
// must lie in (this is what excludes overlong forms and surrogates).
struct LeadByte {
    unsigned char low, high;
    int length;
    unsigned char second_low, second_high;
};

constexpr LeadByte kLeadBytes[] = {
    {0x00, 0x7F, 1, 0, 0},       {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

const LeadByte* lead_of(unsigned char byte) {
    for (const auto& lead : kLeadBytes) {
        if (byte >= lead.low && byte <= lead.high) return &lead;
    }
    return nullptr;
}

// How many bytes from `i` on form the longest valid beginning of a sequence;
// equal to the sequence's length when it is complete.
size_t valid_prefix(std::string_view bytes, size_t i, int& length) {
    const LeadByte* lead = lead_of(static_cast<unsigned char>(bytes[i]));
    length = lead ? lead->length : 1;
    if (!lead) return 0;
    size_t valid = 1;
    for (int k = 1; k < lead->length && i + k < bytes.size(); ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        const bool fits =
            k == 1 ? next >= lead->second_low && next <= lead->second_high : next >= 0x80 && next <= 0xBF;
        if (!fits) break;
        ++valid;
    }
    return valid;
}

bool ascii_word(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return (word & 0x8080808080808080) == 0;
}

}  // namespace

Result<void> check_utf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        // Most stored text is plain ASCII, which needs no table look-up and
        // is passed over eight bytes at a time.
        if (bytes.size() - i >= sizeof(uint64_t) && ascii_word(bytes.data() + i)) {
            i += sizeof(uint64_t);
            continue;
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        const size_t valid = valid_prefix(bytes, i, length);
        if (valid != static_cast<size_t>(length)) {
            return fail("invalid utf-8 sequence of " + std::to_string(valid ? valid : 1) + " bytes from index " +
                        std::to_string(i));
        }
        i += valid;
    }
    return {};
}

std::string to_utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        int length = 0;
        const size_t valid = valid_prefix(bytes, i, length);
        if (valid == static_cast<size_t>(length)) {
            text.append(bytes.substr(i, valid));
            i += valid;
        } else {
            text += "\xEF\xBF\xBD";
            i += valid ? valid : 1;
        }
    }
    return text;
}

char32_t next_code_point(std::string_view text, size_t& position) {
    const auto byte = static_cast<unsigned char>(text[position]);
    const LeadByte* lead = lead_of(byte);
    const int length = lead ? lead->length : 1;
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = byte & kLeadMask[length];
    for (int k = 1; k < length && position + k < text.size(); ++k) {
        code = (code << 6) | (static_cast<unsigned char>(text[position + k]) & 0x3F);
    }
    position += length;
    return code;
}

}  // namespace app_lib::models
