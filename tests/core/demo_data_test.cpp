/*
 * Runs seed_demo_data and inspects the resulting rows with plain SQL instead of through other
 * commands. The tests pin down the full demo set of 5 countries, 5 bow classes, 5 age classes and
 * 21 participants, then how seeding treats rows that already exist, and finally that a failed run
 * leaves neither rows nor an open transaction behind. Most checks fold a whole table into one
 * text, with "|" between rows or counts.
 */
#include "sql_rows_fixture.hpp"

namespace velmora::test {
namespace {

class DemoDataTest : public SqlRowsTest {
protected:
    void SetUp() override {
        SqlRowsTest::SetUp();
        tournament_ = add_tournament();
    }

    // The id is pasted into the JSON text unescaped, so it must not contain quotes or backslashes.
    CommandAnswer seed(const std::string& tournament_id) {
        return call("seed_demo_data", R"({"tournamentId":")" + tournament_id + R"("})");
    }

    // "name:count" per value of a participant column (joined where needed), in byte order.
    std::string distribution(const std::string& expression, const std::string& joins = "") {
        // Grouping and sorting by the same expression gives one row per value in a stable order.
        // The inner joins passed in drop participants without a match, so counts that add up to 21
        // also show that no reference is missing.
        return column("SELECT " + expression + " || ':' || COUNT(*) FROM participants p " + joins +
                      " GROUP BY " + expression + " ORDER BY " + expression);
    }

    std::string tournament_;
};

TEST_F(DemoDataTest, FillsAnEmptyTournamentWithTheDemoSet) {
    ASSERT_EQ(seed(tournament_), ok("null"));

    // All rows carry the same created_at, so rowid settles the order and the list shows the order
    // of insertion. IFNULL is needed because joining NULL with || would turn the whole row into
    // NULL.
    EXPECT_EQ(column("SELECT name || ':' || abbreviation || ':' || IFNULL(flag_code, 'NULL') FROM countries"
                     " ORDER BY created_at, rowid"),
              "\u00d6sterreich:AT:NULL|Deutschland:DE:NULL|Schweiz:CH:NULL|Italien:IT:NULL|Ungarn:HU:NULL");
    EXPECT_EQ(column("SELECT sort_order || ':' || name FROM bow_classes ORDER BY sort_order"),
              "0:Blankbogen|1:Recurve|2:Compound|3:Langbogen|4:Instinktiv");
    EXPECT_EQ(column("SELECT sort_order || ':' || name FROM age_classes ORDER BY sort_order"),
              "0:Allgemein|1:Jugend|2:Junioren|3:Senioren|4:Master");

    EXPECT_EQ(distribution("p.gender"), "female:9|male:12");
    EXPECT_EQ(distribution("c.abbreviation", "JOIN countries c ON c.id = p.country_id"),
              "AT:12|CH:2|DE:5|HU:1|IT:1");
    EXPECT_EQ(distribution("bc.name", "JOIN bow_classes bc ON bc.id = p.bow_class_id"),
              "Blankbogen:5|Compound:6|Instinktiv:1|Langbogen:2|Recurve:7");
    EXPECT_EQ(distribution("ac.name", "JOIN age_classes ac ON ac.id = p.age_class_id"),
              "Allgemein:13|Jugend:2|Junioren:2|Master:1|Senioren:3");
    // SQLite counts a true comparison as 1, so SUM gives the number of matching rows: 12 different
    // clubs, and all 21 names with the prefix.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT club) || '|' || SUM(club LIKE 'Demo BSC %') FROM participants"),
              "12|21");
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT first_name || ' ' || last_name) FROM participants"), "21");

    // Every row: active, not checked in, rounds adding up, paid amount 25,
    // guests unlicensed and unpaid, everyone else licensed and paid.
    EXPECT_EQ(scalar("SELECT SUM(is_active) || '|' || SUM(checked_in) || '|' || COUNT(checked_in_at) || '|' ||"
                     " SUM(score_round1 + score_round2 = score_total) || '|' || SUM(paid_amount = 25.0) || '|' ||"
                     " SUM(has_license = 1 - is_guest AND is_paid = 1 - is_guest) || '|' || SUM(is_guest) || '|' ||"
                     " (COUNT(group_name) + COUNT(paid_date) + COUNT(phone) + COUNT(notes)) FROM participants"),
              "21|0|0|21|21|21|2|0");
    // An even total splits into equal halves, 370 into 185 and 185. An odd one gives the extra
    // point to the second round, 385 into 192 and 193.
    EXPECT_EQ(column("SELECT score_total || '=' || score_round1 || '+' || score_round2 FROM participants"
                     " WHERE score_total IN (385, 370) ORDER BY score_total"),
              "370=185+185|385=192+193");
    EXPECT_EQ(column("SELECT club || ':' || gender || ':' || count_20s_r1 || ',' || count_18s_r1 || ',' ||"
                     " count_20s_r2 || ',' || count_18s_r2 || ':' || score_total FROM participants WHERE is_guest = 1"
                     " ORDER BY score_total"),
              "Demo BSC Zeder:male:5,3,4,3:260|Demo BSC Birke:female:8,5,7,5:400");
    // Counts the rows that break the pattern, so 0 is the good result.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM participants WHERE email <> lower(first_name) || '.' ||"
                     " lower(last_name) || '@example.com'"),
              "0");

    // One time is shared by the whole run. Taking the clock anew for each row could give two
    // values when a run crosses a second.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT created_at) FROM (SELECT created_at FROM countries UNION ALL"
                     " SELECT updated_at FROM countries UNION ALL SELECT created_at FROM bow_classes UNION ALL"
                     " SELECT created_at FROM age_classes UNION ALL SELECT created_at FROM participants UNION ALL"
                     " SELECT updated_at FROM participants)"),
              "1");
}

TEST_F(DemoDataTest, ExistingRowsOfTheSameNameAreReusedAsTheyAre) {
    // Both rows differ from the demo set, which would use position 1 for Recurve and CH without a
    // flag for Schweiz, so an overwrite would be visible.
    std::string recurve = add_class("bow_classes", tournament_, "Recurve", 7);
    std::string swiss = add_country(tournament_, "Schweiz", "SUI", "ch");
    ASSERT_EQ(seed(tournament_), ok("null"));

    EXPECT_EQ(scalar("SELECT sort_order FROM bow_classes WHERE id = '" + recurve + "'"), "7");
    EXPECT_EQ(scalar("SELECT abbreviation || flag_code FROM countries WHERE id = '" + swiss + "'"), "SUIch");
    // The 7 participants are the Recurve count of the full set and have nothing to do with
    // position 7. Together with the 2 for Schweiz they show that new participants point to the
    // existing ids.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM participants WHERE bow_class_id = '" + recurve + "'"), "7");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM participants WHERE country_id = '" + swiss + "'"), "2");

    // A second call adds the participants again and nothing else.
    ASSERT_EQ(seed(tournament_), ok("null"));
    // Countries and classes stay at 5 each, while participants double from 21 to 42 with new ids.
    EXPECT_EQ(scalar("SELECT (SELECT COUNT(*) FROM countries) || '|' || (SELECT COUNT(*) FROM bow_classes) || '|' ||"
                     " (SELECT COUNT(*) FROM age_classes) || '|' || (SELECT COUNT(*) FROM participants) || '|' ||"
                     " (SELECT COUNT(DISTINCT id) FROM participants)"),
              "5|5|5|42|42");
}

TEST_F(DemoDataTest, AFailureMidwayLeavesNothingBehind) {
    // Let the last participant insert fail after countries, classes and 20
    // participants have been written inside the transaction.
    exec("CREATE TRIGGER refuse_last BEFORE INSERT ON participants WHEN NEW.last_name = 'Nagy'"
         " BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    // In SQLite, ABORT undoes just the failing statement and keeps the transaction open, so the
    // zero count below depends on the command rolling back the earlier inserts itself.
    EXPECT_EQ(seed(tournament_), error("refused by test"));
    EXPECT_EQ(scalar("SELECT (SELECT COUNT(*) FROM countries) + (SELECT COUNT(*) FROM bow_classes) +"
                     " (SELECT COUNT(*) FROM age_classes) + (SELECT COUNT(*) FROM participants)"),
              "0");
    // A transaction left open would make later commands on this connection run inside it.
    EXPECT_FALSE(in_transaction());
}

TEST_F(DemoDataTest, AnUnknownTournamentFailsWithoutWritingAnything) {
    // The refusal comes from the schema and reaches the caller as the engine's own text.
    EXPECT_EQ(seed("no-such-tournament"), error("FOREIGN KEY constraint failed"));
    EXPECT_EQ(scalar("SELECT (SELECT COUNT(*) FROM countries) + (SELECT COUNT(*) FROM participants)"), "0");
    EXPECT_FALSE(in_transaction());
}

}  // namespace
}  // namespace velmora::test
