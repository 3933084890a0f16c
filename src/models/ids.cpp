/*
 * Makes random record ids from the kernel's random source and writes clock times as UTC text,
 * keeping no state between calls.
 */
#include "models/ids.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <system_error>

namespace app_lib::models {

namespace {

void fill_random(uint8_t* bytes, size_t count) {
    // getrandom may give fewer bytes than asked, so the loop goes on behind those it has; an
    // interrupted call is repeated, another error thrown.
    while (count > 0) {
        ssize_t got = getrandom(bytes, count, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        bytes += got;
        count -= static_cast<size_t>(got);
    }
}

}  // namespace

std::string new_id() {
    uint8_t bytes[16];
    fill_random(bytes, sizeof bytes);
    // The version, 4, goes into the high half of byte 6 and the variant into the top two bits of
    // byte 8: 0xFF becomes 0x4F and 0xBF.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += kHex[bytes[i] >> 4];
        id += kHex[bytes[i] & 0x0F];
    }
    return id;
}

std::string format_timestamp(std::chrono::system_clock::time_point time) {
    // Flooring takes a time before 1970 down to the earlier second, not towards zero.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::floor<std::chrono::seconds>(time));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

std::string now_timestamp() { return format_timestamp(std::chrono::system_clock::now()); }

}  // namespace app_lib::models
