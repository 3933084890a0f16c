/*
 * Checks the layer that takes a command name and an argument text, decodes the arguments and hands
 * back the answer of the command body. The tests follow a call in order: the name must match, the
 * text must be readable JSON within the nesting limit, the keys are decoded one after another, and
 * then the body's result or error passes through. The rest covers the commands that set up the
 * database or look at program paths, and the database lock, which refuses further use once a body
 * has thrown while holding it.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture.hpp"

namespace velmora::test {
namespace {

using DispatchTest = DatabaseTest;

TEST_F(DispatchTest, NamesMatchExactly) {
    EXPECT_TRUE(call("get_all_settings").ok);
    for (const char* name : {"Get_all_settings", "get_all_settings ", " get_all_settings", "get-all-settings",
                             "get_all_setting", "", "GET_ALL_SETTINGS"}) {
        // The name is echoed exactly as given, spaces included; the empty name therefore leaves
        // two spaces in a row in the message.
        EXPECT_EQ(call(name), error(std::string("Command ") + name + " not found"));
    }
}

TEST_F(DispatchTest, ArgumentDecodingFailuresNameKeyCommandAndProblem) {
    struct Case {
        const char* args;
        const char* detail;
    };
    // The key argument is decoded before value, so {"key":5} is reported for its wrong type
    // although value is missing too. An array or a bare string has no keys and counts as missing
    // the first one. The last word of the message is the argument's name, which here happens to be
    // "key".
    const std::vector<Case> cases = {
        {R"({})", "invalid args `key` for command `set_setting`: command set_setting missing required key key"},
        {R"({"value":"dark"})",
         "invalid args `key` for command `set_setting`: command set_setting missing required key key"},
        {R"({"key":"theme"})",
         "invalid args `value` for command `set_setting`: command set_setting missing required key value"},
        {R"({"key":null,"value":"dark"})",
         "invalid args `key` for command `set_setting`: invalid type: null, expected a string"},
        {R"({"key":5})", "invalid args `key` for command `set_setting`: invalid type: integer `5`, expected a string"},
        {R"({"key":"theme","value":true})",
         "invalid args `value` for command `set_setting`: invalid type: boolean `true`, expected a string"},
        {R"({"key":["theme"],"value":"dark"})",
         "invalid args `key` for command `set_setting`: invalid type: sequence, expected a string"},
        {R"(["theme","dark"])",
         "invalid args `key` for command `set_setting`: command set_setting missing required key key"},
        {R"("theme")", "invalid args `key` for command `set_setting`: command set_setting missing required key key"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call("set_setting", c.args), error(c.detail)) << c.args;
    }
    // None of the refused calls reached the table: theme still has its initial value.
    EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'theme'"), "light");
}

// A body the commands cannot read is refused as a whole, before any key is
// looked at; nesting is counted before anything parses the text.
TEST_F(DispatchTest, ArgumentTextThatIsNotJsonOrNestedTooDeepIsRefused) {
    // Deep enough to exhaust the stack of a parser that recurses once per level, which is why the
    // depth has to be known before parsing.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Exactly 256 levels, the deepest text still accepted; one more pair around it makes 257 and
    // is refused.
    const std::string limit = std::string(256, '[') + std::string(256, ']');
    const std::string beyond = "[" + limit + "]";
    // Brackets inside a string are text and add no depth, however many there are.
    const std::string brackets_in_text = R"({"key":"theme","value":")" + std::string(1000, '[') + R"("})";
    // The string holds an escaped quote, then an escaped backslash followed by another escaped
    // quote, so it is still open when the 300 brackets come and they do not count.
    const std::string escaped_quote = R"({"key":"theme","value":"a\"b\\\")" + std::string(300, '[') + R"("})";
    // Here the two backslashes form one escaped backslash and the quote after them closes the
    // string. The 300 brackets stand outside it and do count. The text is not valid JSON either,
    // but the depth is reported first.
    const std::string escaped_backslash = R"({"key":"theme","value":"a\\"})" + std::string(300, '[');
    struct Case {
        std::string args;
        std::string problem;  // empty: the text is read
    };
    // Besides broken syntax, the refused texts cover a byte that is not UTF-8, a number beyond the
    // range of a double, and a second value after the first.
    const std::vector<Case> cases = {
        {"{", "the arguments are not valid JSON"},
        {"not json", "the arguments are not valid JSON"},
        {"{\"key\":\"\xff\"}", "the arguments are not valid JSON"},
        {"1e400", "the arguments are not valid JSON"},
        {R"({"key":"theme"} {})", "the arguments are not valid JSON"},
        {deep, "the arguments are nested deeper than 256 levels"},
        {beyond, "the arguments are nested deeper than 256 levels"},
        {limit, ""},
        {brackets_in_text, ""},
        {escaped_quote, ""},
        {escaped_backslash, "the arguments are nested deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"get_tournaments", "create_participant"}) {
            const auto answer = call(command, c.args);
            if (c.problem.empty()) {
                // An accepted text may still fail on a key, for instance because an array has
                // none. That message starts with "invalid args `", so the test rules out just the
                // prefix of a whole-text refusal. With start position 0, rfind compares at the
                // beginning only.
                EXPECT_NE(answer.text.rfind("invalid args for command", 0), 0u) << command << " " << c.args.substr(0, 40);
            } else {
                EXPECT_EQ(answer, error("invalid args for command `" + std::string(command) + "`: " + c.problem))
                    << c.args.substr(0, 40);
            }
        }
    }
    // Goes one step further than the loop: both bracket texts are not merely read but stored as
    // values.
    EXPECT_EQ(call("set_setting", brackets_in_text), ok("null"));
    EXPECT_EQ(call("set_setting", escaped_quote), ok("null"));
}

// Every command decodes its keys in its own order before its body runs.
TEST_F(DispatchTest, EachCommandReportsItsFirstUndecodableKey) {
    struct Case {
        const char* command;
        const char* args;
        const char* answer;
    };
    // Each answer names the first key that fails, even when later ones are missing as well:
    // update_score with count20sR1 as text says nothing of the other counts. A number of the wrong
    // kind, such as 1.5, is an invalid type, while 3000000000 is a whole number above the i32
    // maximum of 2147483647 and so an invalid value. An array given for a struct is judged by its
    // length, here 1 instead of 2.
    const std::vector<Case> cases = {
        {"get_participant", "{}",
         "invalid args `id` for command `get_participant`: command get_participant missing required key id"},
        {"update_score", R"({"id":"p1","count20sR1":"5"})",
         "invalid args `count20sR1` for command `update_score`: invalid type: string \"5\", expected i32"},
        {"update_score", R"({"id":"p1","count20sR1":1,"count18sR1":2,"count20sR2":1.5})",
         "invalid args `count20sR2` for command `update_score`: invalid type: floating point `1.5`, expected i32"},
        {"update_score", R"({"id":"p1","count20sR1":3000000000})",
         "invalid args `count20sR1` for command `update_score`: invalid value: integer `3000000000`, expected i32"},
        {"update_score", R"({"id":"p1","count20sR1":null})",
         "invalid args `count20sR1` for command `update_score`: invalid type: null, expected i32"},
        {"create_tournament", R"({"data":null})",
         "invalid args `data` for command `create_tournament`: invalid type: null, expected struct TournamentFormData"},
        {"update_bow_class", R"({"data":{"name":"x"}})",
         "invalid args `id` for command `update_bow_class`: command update_bow_class missing required key id"},
        {"create_age_class", R"({"tournamentId":"t","data":["U18"]})",
         "invalid args `data` for command `create_age_class`: invalid length 1, expected struct AgeClassFormData "
         "with 2 elements"},
        {"import_participants", R"({"tournamentId":"t","participants":{}})",
         "invalid args `participants` for command `import_participants`: invalid type: map, expected a sequence"},
        {"generate_report", R"({"tournamentId":7,"reportType":"overall"})",
         "invalid args `tournamentId` for command `generate_report`: invalid type: integer `7`, expected a string"},
        {"create_backup", R"([])",
         "invalid args `path` for command `create_backup`: command create_backup missing required key path"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(call(c.command, c.args), error(c.answer)) << c.command << " " << c.args;
    }
}

TEST_F(DispatchTest, BodyResultsAndErrorsPassUnchanged) {
    auto tournament = call_json("create_tournament", R"({"data":{"name":"Cup","location":"Wald","date":"2025-05-01",
        "organizer":"Club","tournament_director":"Dir","referee":"Ref"}})");
    const std::string id = tournament["id"];
    // Quotes, a dash and an umlaut go in to show how the answer is written: quotes come back
    // escaped, other characters as plain UTF-8. The position was left out and comes back as 0.
    const nlohmann::json args = {{"tournamentId", id}, {"data", {{"name", "Bow \"Long\" — Ü"}}}};
    auto created = call("create_bow_class", args.dump());
    ASSERT_TRUE(created.ok) << created.text;
    EXPECT_NE(created.text.find(R"("name":"Bow \"Long\" — Ü","sort_order":0,)"), std::string::npos) << created.text;
    // Whether an unknown id is an error is up to the body: deleting a country accepts it quietly,
    // deleting a participant refuses it, and the dispatcher alters neither answer.
    EXPECT_EQ(call("delete_country", R"({"id":""})"), ok("null"));
    EXPECT_EQ(call("delete_participant", R"({"id":"missing"})"), error("Participant not found: missing"));
    // Creating a tournament does not make it the active one.
    EXPECT_EQ(call("get_active_tournament"), ok("null"));
}

TEST_F(DispatchTest, CommandsWithoutKeysRunWithAnyArguments) {
    // Even an empty text is accepted, though it is not JSON, as are values that are not objects.
    for (const char* args : {"{}", "[]", "null", R"({"extra":1})", ""}) {
        EXPECT_EQ(call("init_database", args), ok("null")) << args;
        EXPECT_TRUE(call("get_all_settings", args).ok) << args;
        EXPECT_TRUE(call("get_exe_dir", args).ok) << args;
        EXPECT_TRUE(call("check_database_exists", args).ok) << args;
    }
    // Surplus keys are ignored by a command that does take keys.
    EXPECT_EQ(call("set_setting", R"({"key":"theme","value":"dark","other":[1,2]})"), ok("null"));
}

TEST_F(DispatchTest, InitDatabaseRepeatsTheSetUpWithoutChangingStoredValues) {
    // Prepares three traces: a changed value, old times on all rows, and one missing row. The
    // times are set before the delete, so a row added again later can be told by its new time.
    exec("UPDATE settings SET value = 'en' WHERE key = 'language';"
         "UPDATE settings SET updated_at = '2000-01-01 00:00:00';"
         "DELETE FROM settings WHERE key = 'fullscreen';");

    EXPECT_EQ(call("init_database"), ok("null"));
    EXPECT_EQ(call("init_database"), ok("null"));

    EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'language'"), "en");
    EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'fullscreen'"), "false");
    // Of the seven settings, the six that were left keep the old time, so the set-up did not
    // rewrite them even with equal values. The seventh, fullscreen, was added again and is not
    // counted.
    EXPECT_EQ(scalar("SELECT count(*) FROM settings WHERE updated_at = '2000-01-01 00:00:00'"), "6");
}

TEST_F(DispatchTest, InitDatabaseAnswersTheEnginesMessage) {
    // The replacement table has the right name but no value column, so the set-up runs into it and
    // its failure must come back as an error, not as success.
    exec("DROP TABLE settings; CREATE TABLE settings (key TEXT PRIMARY KEY);");
    EXPECT_EQ(call("init_database"), error("no such column: value"));
}

TEST_F(DispatchTest, ExeDirIsTheFolderOfTheRunningProgram) {
    // On Linux this link points to the file of the running process, which gives the expected
    // folder without asking the code under test.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    nlohmann::json expected = exe.parent_path().string();
    // The answer is a JSON string, so dump adds the quotes and any escapes the path needs.
    EXPECT_EQ(call("get_exe_dir"), ok(expected.dump()));
    EXPECT_FALSE(exe.parent_path().string().ends_with("/"));
}

// The database path lies next to the test executable, in a folder of the test
// build of its own.
TEST_F(DispatchTest, CheckDatabaseExistsLooksAtTheProgramsDatabasePath) {
    const auto data = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
    const auto file = data / "3vavived.db";
    // Clears what an interrupted run may have left. This removes the whole data folder beside the
    // executable, so nothing worth keeping may lie there, and two processes running this test from
    // the same folder would disturb each other.
    std::filesystem::remove_all(data);
    EXPECT_EQ(call("check_database_exists"), ok("false"));

    std::filesystem::create_directories(data);
    { std::ofstream(file) << ""; }
    EXPECT_EQ(call("check_database_exists"), ok("true"));

    std::filesystem::remove(file);
    // A folder at the same path also counts: the answer tells that something is there, not that it
    // is a usable database.
    std::filesystem::create_directory(file);
    EXPECT_EQ(call("check_database_exists"), ok("true"));
    std::filesystem::remove_all(data);
}

// A body that unwinds while it holds the lock may have left the connection
// half-way through something: no later command may use it.
TEST_F(DispatchTest, ABodyThatThrowsUnderTheLockPoisonsEveryLaterCommand) {
    // The exception leaves the block while guard is alive, so the lock is released during
    // unwinding, and that is what marks it as poisoned.
    EXPECT_THROW(
        {
            auto guard = db().lock();
            ASSERT_TRUE(guard);
            throw std::runtime_error("body failed");
        },
        std::runtime_error);

    const std::string poisoned = "poisoned lock: another task failed inside";
    EXPECT_EQ(call("init_database"), error(poisoned));
    EXPECT_EQ(call("get_all_settings"), error(poisoned));
    EXPECT_EQ(call("get_setting", R"({"key":"theme"})"), error(poisoned));
    EXPECT_EQ(call("set_setting", R"({"key":"theme","value":"dark"})"), error(poisoned));
    // Asked a second time to show that answering the error does not clear the mark.
    EXPECT_EQ(call("get_all_settings"), error(poisoned));
    // The key check comes before the lock, and the commands without state take none.
    EXPECT_EQ(call("set_setting", R"({"key":"nope","value":"x"})"), error("Unknown setting key: nope"));
    EXPECT_TRUE(call("get_exe_dir").ok);
    EXPECT_TRUE(call("check_database_exists").ok);
}

TEST_F(DispatchTest, ALockReleasedNormallyOrByAnErrorValueStaysUsable) {
    {
        auto guard = db().lock();
        ASSERT_TRUE(guard);
    }
    EXPECT_EQ(call("set_setting", R"({"key":"theme","value":"dark"})"), ok("null"));
    exec("DROP TABLE settings");
    EXPECT_EQ(call("get_all_settings"), error("no such table: settings"));
    // Had the first failure poisoned the lock, this call would answer the poisoned text. The same
    // engine message shows that an error returned as a value leaves the lock usable.
    EXPECT_EQ(call("get_all_settings"), error("no such table: settings"));
}

}  // namespace
}  // namespace velmora::test
