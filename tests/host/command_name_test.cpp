/*
 * Checks that percent-encoded command names decode byte for byte, with broken escapes left as they
 * stand.
 */
#include "host/command_name.hpp"

#include <gtest/gtest.h>

namespace app_lib::host {
namespace {

// A zero byte stays part of the name: 15 letters plus the zero need the explicit length of 16.
TEST(BridgeCommandName, KeepsEveryByteThePageSent) {
    const struct {
        std::string encoded;
        std::string name;
    } cases[] = {
        {"get_tournaments", "get_tournaments"},
        {"get_tournaments%00", std::string("get_tournaments\0", 16)},
        {"%00", std::string(1, '\0')},
        {"plugin%3Afs%7Cwrite_file", "plugin:fs|write_file"},
        {"gr%C3%BC%C3%9Fe%20", "gr\xc3\xbc\xc3\x9f" "e "},
        {"%FF", "\xff"},
        {"broken%zz", "broken%zz"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_command_name(c.encoded), c.name) << c.encoded;
}

}  // namespace
}  // namespace app_lib::host
