/*
 * Drives the import_participants command with hand-built JSON and reads the participants table
 * back with SQL, to pin down that an import stores its whole list or nothing. SetUp gives each
 * test one tournament and one bow class; record() builds one participant object and import() wraps
 * a list of them into the command's arguments. A successful import answers the number of rows it
 * stored, and a failed insert must leave the shared connection outside a transaction.
 */
#include "sql_rows_fixture.hpp"

namespace velmora::test {
namespace {

class ImportTest : public SqlRowsTest {
protected:
    void SetUp() override {
        SqlRowsTest::SetUp();
        tournament_ = add_tournament();
        bow_class_ = add_class("bow_classes", tournament_, "Recurve");
    }

    CommandAnswer import(const std::string& tournament_id, const std::string& records_json) {
        return call("import_participants",
                    R"({"tournamentId":")" + tournament_id + R"(","participants":)" + records_json + "}");
    }

    // `extra` is pasted in just before the closing brace, so it must be empty or begin with a
    // comma. `last_name` goes in unescaped.
    static std::string record(const std::string& last_name, const std::string& extra = "") {
        return R"({"first_name":"Ann","last_name":")" + last_name +
               R"(","club":"Club","has_license":false,"is_guest":false,"is_active":true,"is_paid":true)" + extra + "}";
    }

    std::string tournament_;
    std::string bow_class_;
};

TEST_F(ImportTest, AFailingThirdRecordLeavesNoRowAndNoOpenTransaction) {
    std::string records = "[" + record("One", R"(,"bow_class_id":")" + bow_class_ + "\"") + "," + record("Two") + "," +
                          record("Three", R"(,"bow_class_id":"no-such-class")") + "," + record("Four") + "," +
                          record("Five") + "]";
    // Two inserts have succeeded when the third record names a missing class, so the count of 0
    // shows that they were rolled back.
    EXPECT_EQ(import(tournament_, records), error("FOREIGN KEY constraint failed"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM participants"), "0");
    EXPECT_FALSE(in_transaction());
    // The connection is usable for the next import at once.
    EXPECT_EQ(import(tournament_, "[" + record("One") + "]"), ok("1"));
}

TEST_F(ImportTest, TournamentIdIsCheckedOnlyByTheFirstInsert) {
    // With an empty list no row refers to the tournament, so the unknown id goes unnoticed and the
    // answer is a count of 0.
    EXPECT_EQ(import("no-such-tournament", "[]"), ok("0"));
    EXPECT_EQ(import("no-such-tournament", "[" + record("One") + "]"), error("FOREIGN KEY constraint failed"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM participants"), "0");
    EXPECT_FALSE(in_transaction());
}

TEST_F(ImportTest, StoredValuesFollowTheClampsAndDefaults) {
    struct Case {
        std::string extra;
        std::string stored;  // gender|counts|round1|round2|total|paid_amount
    };
    // Counts are clamped to 0..9999 and the total to 0..99999, so 10000 becomes 9999 and 123456
    // becomes 99999. The total is stored as round 1 too. An empty gender turns into "unknown", but
    // a single space is kept.
    const std::vector<Case> cases = {
        {"", "unknown|0,0,0,0|0|0|0|0.0"},
        {R"(,"gender":"")", "unknown|0,0,0,0|0|0|0|0.0"},
        {R"(,"gender":" ")", " |0,0,0,0|0|0|0|0.0"},
        {R"(,"gender":"female","paid_amount":12.5)", "female|0,0,0,0|0|0|0|12.5"},
        {R"(,"score_total":150)", "unknown|0,0,0,0|150|0|150|0.0"},
        {R"(,"score_total":-3)", "unknown|0,0,0,0|0|0|0|0.0"},
        {R"(,"score_total":123456)", "unknown|0,0,0,0|99999|0|99999|0.0"},
        {R"(,"count_20s_r1":-1,"count_18s_r1":10000,"count_20s_r2":5,"count_18s_r2":9999)",
         "unknown|0,9999,5,9999|0|0|0|0.0"},
    };
    std::string records = "[";
    for (size_t i = 0; i < cases.size(); ++i) {
        if (i) records += ",";
        records += record("Row" + std::to_string(i), cases[i].extra);
    }
    records += "]";
    ASSERT_EQ(import(tournament_, records), ok(std::to_string(cases.size())));

    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(scalar("SELECT gender || '|' || count_20s_r1 || ',' || count_18s_r1 || ',' || count_20s_r2 || ','"
                         " || count_18s_r2 || '|' || score_round1 || '|' || score_round2 || '|' || score_total"
                         " || '|' || printf('%.1f', paid_amount) FROM participants WHERE last_name = 'Row" +
                         std::to_string(i) + "'"),
                  cases[i].stored)
            << "record " << i << ": " << cases[i].extra;
    }
    // Eight ids, one creation time shared by the whole import, eight rows whose two times agree,
    // nobody checked in. COUNT skips NULL, so the last 0 means that no check-in time is set.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT id) || '|' || COUNT(DISTINCT created_at) || '|' ||"
                     " SUM(created_at = updated_at) || '|' || SUM(checked_in) || '|' || COUNT(checked_in_at)"
                     " FROM participants"),
              "8|1|8|0|0");
}

TEST_F(ImportTest, IdenticalRecordsBecomeSeparateRows) {
    EXPECT_EQ(import(tournament_, "[" + record("Twin") + "," + record("Twin") + "]"), ok("2"));
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT id) FROM participants WHERE last_name = 'Twin'"), "2");
}

TEST_F(ImportTest, AnInvalidRecordIsRejectedBeforeAnythingIsWritten) {
    // The faulty record comes second, so the empty table shows that the valid one before it was
    // not kept either.
    auto answer = import(tournament_, "[" + record("One") + R"(,{"first_name":"Bo"}])");
    EXPECT_FALSE(answer.ok);
    EXPECT_NE(answer.text.find("invalid args `participants` for command `import_participants`"), std::string::npos)
        << answer.text;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM participants"), "0");
}

}  // namespace
}  // namespace velmora::test
