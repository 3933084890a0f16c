#include "host/services/services.hpp"

#include <gtest/gtest.h>

namespace app_lib::host {
namespace {

// Service arguments come from the page; a member of the wrong kind must fall
// back, never throw out of the scheme callback that runs the service.
TEST(ServiceArguments, OptionalMembersOfTheWrongKindFallBack) {
    const struct {
        const char* args;
        bool flag;
        std::string text;
    } cases[] = {
        {R"({"directory": true, "title": "Open"})", true, "Open"},
        {R"({"directory": false})", false, ""},
        {R"({"directory": "yes", "title": 7})", false, ""},
        {R"({"directory": 1, "title": null})", false, ""},
        {R"([true, "Open"])", false, ""},
        {R"("directory")", false, ""},
    };
    for (const auto& c : cases) {
        const auto args = nlohmann::json::parse(c.args);
        EXPECT_EQ(optional_flag(args, "directory", false), c.flag) << c.args;
        EXPECT_EQ(optional_text(args, "title"), c.text) << c.args;
    }
    EXPECT_TRUE(optional_flag(nlohmann::json::parse(R"({"center": "no"})"), "center", true));
}

}  // namespace
}  // namespace app_lib::host
