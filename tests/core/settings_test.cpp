#include "fixture.hpp"

namespace velmora::test {
namespace {

using SettingsTest = DatabaseTest;

TEST_F(SettingsTest, FreshFileHasTheSixDefaultsAndTheSchemaVersion) {
    auto answer = call("get_all_settings");
    ASSERT_TRUE(answer.ok) << answer.text;
    auto settings = nlohmann::json::parse(answer.text);
    EXPECT_EQ(settings, nlohmann::json::parse(R"({"language":"de","theme":"light","fullscreen":"false",
        "auto_backup":"true","currency":"EUR","default_entry_fee":"0","schema_version":"3"})"));
}

}  // namespace
}  // namespace velmora::test
