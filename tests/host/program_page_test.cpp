/*
 * Checks, address by address, which pages count as the program's own: scheme and host must match
 * exactly, with no port, while path, query and fragment are free.
 */
#include <gtest/gtest.h>

#include "host/manifest.hpp"

namespace app_lib::host::manifest {
namespace {

TEST(ProgramPage, OnlyPagesOfTheProgramsOwnOriginMayLoad) {
    const struct {
        const char* uri;
        bool allowed;
    } cases[] = {
        {"velmora://localhost/", true},
        {"velmora://localhost", true},
        {"velmora://localhost/settings?tab=backup#restore", true},
        {"velmora://localhost/help/index.html?lang=de", true},
        // Documents without the bridge: the window would stay blank.
        {"about:blank", false},
        {"about:srcdoc", false},
        {"blob:velmora://localhost/1a2b3c4d", false},
        {"data:text/html,<p>x</p>", false},
        {"javascript:void(0)", false},
        {"file:///etc/passwd", false},
        {"https://localhost/", false},
        {"velmora://localhost.example.org/", false},
        {"velmora://localhost:8080/", false},
        {"velmora://other/", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_program_page(c.uri), c.allowed) << c.uri;
}

}  // namespace
}  // namespace app_lib::host::manifest
