/*
 * Runs get_setting, get_all_settings and set_setting through call() with JSON arguments and
 * compares each answer with ok(...) or error(...). Rows are arranged and inspected with plain SQL,
 * bypassing the commands. A fresh database holds seven rows: six writable settings and
 * schema_version, which can be read but not set. Reading a single key turns a failure into null,
 * while reading all keys or writing one reports the error.
 */
#include <string>
#include <vector>

#include "fixture.hpp"

namespace velmora::test {
namespace {

using SettingsTest = DatabaseTest;

TEST_F(SettingsTest, FreshFileHasTheSixDefaultsAndTheSchemaVersion) {
    EXPECT_EQ(call_json("get_all_settings"), nlohmann::json::parse(R"({"language":"de","theme":"light",
        "fullscreen":"false","auto_backup":"true","currency":"EUR","default_entry_fee":"0","schema_version":"3"})"));
}

TEST_F(SettingsTest, SetSettingWritesOnlyItsRowWithTheCurrentTime) {
    // An old stamp on all seven rows makes a rewritten one stand out: after one write, six must
    // still carry it.
    exec("UPDATE settings SET updated_at = '2000-01-01 00:00:00'");
    // This date format runs from year to second, so text order is time order. query ends a row
    // with a newline and scalar does not, hence the newline added to the stamp below.
    const std::string before = query("SELECT datetime('now')");

    EXPECT_EQ(call("set_setting", R"({"key":"theme","value":"dark"})"), ok("null"));

    const std::string after = query("SELECT datetime('now')");
    EXPECT_EQ(call_json("get_all_settings")["theme"], "dark");
    const std::string stamped = scalar("SELECT updated_at FROM settings WHERE key = 'theme'");
    EXPECT_GE(stamped + "\n", before);
    EXPECT_LE(stamped + "\n", after);
    EXPECT_EQ(scalar("SELECT count(*) FROM settings WHERE updated_at = '2000-01-01 00:00:00'"), "6");
}

TEST_F(SettingsTest, OnlyTheSixSettingKeysAreWritableExactlyAsSpelled) {
    // Keys must match exactly, without trimming or case folding. schema_version has a row but is
    // refused like an unknown key.
    const std::vector<std::string> refused = {"schema_version", "Theme", "theme ", " theme", "", "colour"};
    for (const auto& key : refused) {
        const nlohmann::json args = {{"key", key}, {"value", "x"}};
        EXPECT_EQ(call("set_setting", args.dump()), error("Unknown setting key: " + key));
    }
    EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'schema_version'"), "3");
    EXPECT_EQ(scalar("SELECT count(*) FROM settings"), "7");

    for (const char* key : {"theme", "language", "currency", "fullscreen", "auto_backup", "default_entry_fee"}) {
        const nlohmann::json args = {{"key", key}, {"value", "v"}};
        EXPECT_EQ(call("set_setting", args.dump()), ok("null")) << key;
    }
}

TEST_F(SettingsTest, ValuesAreStoredAsSentAndComeBackEscaped) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("purple")", R"("purple")"},
        {R"("")", R"("")"},
        {R"(" a \"b\" \\ / ü — \u0001\t")", R"(" a \"b\" \\ / ü — \u0001\t")"},
    };
    for (const auto& [sent, answered] : cases) {
        EXPECT_EQ(call("set_setting", R"({"key":"language","value":)" + sent + "}"), ok("null"));
        EXPECT_EQ(call("get_setting", R"({"key":"language"})"), ok(answered));
    }
}

TEST_F(SettingsTest, GetSettingAnswersNullForMissingRowsAndFailures) {
    EXPECT_EQ(call("get_setting", R"({"key":"schema_version"})"), ok(R"("3")"));
    EXPECT_EQ(call("get_setting", R"({"key":"nothing"})"), ok("null"));

    exec("DELETE FROM settings WHERE key = 'theme'");
    EXPECT_EQ(call("get_setting", R"({"key":"theme"})"), ok("null"));
    // The row is gone at this point, so the write has to insert it again; an update alone would
    // change nothing.
    EXPECT_EQ(call("set_setting", R"({"key":"theme","value":"dark"})"), ok("null"));
    EXPECT_EQ(call("get_setting", R"({"key":"theme"})"), ok(R"("dark")"));

    exec("DROP TABLE settings");
    EXPECT_EQ(call("get_setting", R"({"key":"theme"})"), ok("null"));
    EXPECT_EQ(call("get_all_settings"), error("no such table: settings"));
    EXPECT_EQ(call("set_setting", R"({"key":"theme","value":"dark"})"), error("no such table: settings"));
}

TEST_F(SettingsTest, RowsOfOtherToolsAreReadButNotWritable) {
    exec("INSERT INTO settings (key, value) VALUES ('window_width', '1200')");
    EXPECT_EQ(call_json("get_all_settings")["window_width"], "1200");
    EXPECT_EQ(call("get_setting", R"({"key":"window_width"})"), ok(R"("1200")"));
    EXPECT_EQ(call("set_setting", R"({"key":"window_width","value":"1"})"),
              error("Unknown setting key: window_width"));
}

// Text read from the file is checked as UTF-8, so a row written by another
// tool can never put malformed text into an answer.
TEST_F(SettingsTest, MalformedTextInTheFileIsAnErrorNotAnAnswer) {
    // The bytes are f, 0xFF and o. 0xFF never occurs in UTF-8, and the offset at the end of the
    // message, 1, is its position.
    exec("INSERT INTO settings (key, value) VALUES ('broken', CAST(X'66FF6F' AS TEXT))");
    EXPECT_EQ(call("get_all_settings"), error("Invalid UTF-8 text at index: 1: invalid utf-8 sequence of 1 bytes "
                                              "from index 1"));
    EXPECT_EQ(call("get_setting", R"({"key":"broken"})"), ok("null"));
}

}  // namespace
}  // namespace velmora::test
