/*
 * Runs the commands for countries, bow classes and age classes and compares their answers with
 * exact texts, values and list orders. Each test starts from one tournament made in SetUp, adds
 * rows through commands or fixture helpers, and reads the outcome back through other commands or
 * plain SQL. The two class kinds follow the same rules, so their tests loop over a small table of
 * name parts and build command names and error texts from it.
 */
#include "tournament_fixture.hpp"

namespace velmora::test {
namespace {

class ClassificationsTest : public TournamentTest {
protected:
    // The base set-up has to come first, because make_tournament works on the database it
    // prepares.
    void SetUp() override {
        TournamentTest::SetUp();
        tournament_ = make_tournament();
    }

    // Keeps the rows in the order the command answered them; sorting here would hide exactly what
    // the order tests check.
    std::vector<std::string> names(const std::string& command) {
        std::vector<std::string> result;
        for (const json& row : value(command, {{"tournamentId", tournament_}})) result.push_back(row["name"]);
        return result;
    }

    // GoogleTest builds a new fixture object for each test, so this id never carries over from one
    // test to the next.
    std::string tournament_;
};

// The bow-class and age-class halves of the family, with what tells them apart.
struct ClassKind {
    // Singular stem of the command names: bow_class gives create_bow_class and update_bow_class
    // and, with "es" added, get_bow_classes.
    std::string kind;
    // Table name as the engine writes it in its UNIQUE message, for example
    // bow_classes.tournament_id.
    std::string table;
    std::string participant_column;
};
const ClassKind kKinds[] = {
    {"bow_class", "bow_classes", "bow_class_id"},
    {"age_class", "age_classes", "age_class_id"},
};

TEST_F(ClassificationsTest, CountriesAreListedInByteOrder) {
    for (const char* name : {"Zypern", "andorra", "Österreich", "Belgien"}) make_country(tournament_, name);
    // Upper-case ASCII sorts before lower-case, and Ö starts with byte 0xC3 in UTF-8, after all
    // ASCII letters. A locale-aware or case-blind order would put andorra first.
    EXPECT_EQ(names("get_countries"), (std::vector<std::string>{"Belgien", "Zypern", "andorra", "Österreich"}));
    // An unknown tournament gives an empty list, not an error.
    EXPECT_EQ(call("get_countries", R"({"tournamentId":"nope"})"), ok("[]"));
}

TEST_F(ClassificationsTest, ClassesAreListedByPositionThenNameInByteOrder) {
    for (const ClassKind& k : kKinds) {
        make_class(k.kind, tournament_, "C", 2);
        make_class(k.kind, tournament_, "B", 0);
        make_class(k.kind, tournament_, "A", 1);
        make_class(k.kind, tournament_, "a", 0);
        make_class(k.kind, tournament_, "Z", -5);
        // Position decides first and may be negative, so Z at -5 leads. B and a share position 0
        // and fall back to the name, where B (0x42) comes before a (0x61), although A at position
        // 1 still follows both.
        EXPECT_EQ(names("get_" + k.kind + "es"), (std::vector<std::string>{"Z", "B", "a", "A", "C"})) << k.kind;
    }
}

TEST_F(ClassificationsTest, CreateAnswersTheWrittenRecord) {
    auto country =
        call("create_country",
             json{{"tournamentId", tournament_}, {"data", {{"name", "Deutschland"}, {"abbreviation", "GER"}}}}.dump());
    ASSERT_TRUE(country.ok) << country.text;
    json c = json::parse(country.text);
    // Comparing the text rather than parsed values also fixes the key order and the missing
    // whitespace. The id and the time cannot be known beforehand, so they are taken from the
    // answer itself; created_at is used twice because a new record must carry the same time in
    // updated_at.
    EXPECT_EQ(country.text, R"({"id":")" + c["id"].get<std::string>() + R"(","tournament_id":")" + tournament_ +
                                R"(","name":"Deutschland","abbreviation":"GER","flag_code":null,"created_at":")" +
                                c["created_at"].get<std::string>() + R"(","updated_at":")" +
                                c["created_at"].get<std::string>() + R"("})");

    for (const ClassKind& k : kKinds) {
        auto created =
            call("create_" + k.kind, json{{"tournamentId", tournament_}, {"data", {{"name", "Recurve"}}}}.dump());
        ASSERT_TRUE(created.ok) << created.text;
        json r = json::parse(created.text);
        EXPECT_EQ(created.text, R"({"id":")" + r["id"].get<std::string>() + R"(","tournament_id":")" + tournament_ +
                                    R"(","name":"Recurve","sort_order":0,"created_at":")" +
                                    r["created_at"].get<std::string>() + R"(","updated_at":")" +
                                    r["created_at"].get<std::string>() + R"("})")
            << k.kind;
        // The list command has to give back the same record that the create command answered, and
        // nothing beside it.
        EXPECT_EQ(value("get_" + k.kind + "es", {{"tournamentId", tournament_}}), json::array({r}));
    }
}

TEST_F(ClassificationsTest, FlagCodeKeepsEmptyTextAndUpdateWithoutItClearsIt) {
    json created = value("create_country", {{"tournamentId", tournament_},
                                            {"data", {{"name", "Leer"}, {"abbreviation", "L"}, {"flag_code", ""}}}});
    EXPECT_EQ(created["flag_code"], "");
    std::string id = created["id"];
    // Stores a real code first, so that the later update has something to clear.
    value("update_country", {{"id", id}, {"data", {{"name", "Leer"}, {"abbreviation", "L"}, {"flag_code", "de"}}}});
    // Moves both times into the past. The stored times have a resolution of one second, so without
    // this an update within the same second could not be told from one that left updated_at alone.
    exec("UPDATE countries SET created_at = '2020-01-01 00:00:00', updated_at = '2020-01-01 00:00:00'");
    json updated = value("update_country", {{"id", id}, {"data", {{"name", "Leer"}, {"abbreviation", "LE"}}}});
    EXPECT_EQ(updated["flag_code"], nullptr);
    EXPECT_EQ(updated["abbreviation"], "LE");
    EXPECT_EQ(updated["created_at"], "2020-01-01 00:00:00");
    EXPECT_NE(updated["updated_at"], "2020-01-01 00:00:00");
    // Reads the column itself to show that the code was cleared to SQL NULL and not stored as
    // empty text, which the first half of the test treats as a different value.
    EXPECT_EQ(scalar("SELECT flag_code FROM countries"), "NULL");
}

TEST_F(ClassificationsTest, UpdateWithoutPositionMovesTheClassToZero) {
    for (const ClassKind& k : kKinds) {
        make_class(k.kind, tournament_, "Eins", 1);
        make_class(k.kind, tournament_, "Zwei", 2);
        std::string id = make_class(k.kind, tournament_, "Drei", 3);
        // An update replaces the whole record, so a missing sort_order means 0 and not "keep 3".
        // Drei therefore moves from last place to the front, before Eins at 1 and Zwei at 2.
        json updated = value("update_" + k.kind, {{"id", id}, {"data", {{"name", "Drei"}}}});
        EXPECT_EQ(updated["sort_order"], 0);
        EXPECT_EQ(names("get_" + k.kind + "es"), (std::vector<std::string>{"Drei", "Eins", "Zwei"})) << k.kind;
    }
}

TEST_F(ClassificationsTest, SchemaRulesComeBackAsTheEngineTexts) {
    std::string other = make_tournament("Anderes");
    // The unique pair is tournament and name, compared byte by byte: other case, a trailing space
    // or another tournament each make a different pair, so these four rows can stand together.
    make_country(tournament_, "Germany");
    make_country(tournament_, "germany");
    make_country(tournament_, "Germany ");
    make_country(other, "Germany");
    EXPECT_EQ(
        call("create_country",
             json{{"tournamentId", tournament_}, {"data", {{"name", "Germany"}, {"abbreviation", "GER"}}}}.dump()),
        error("UNIQUE constraint failed: countries.tournament_id, countries.name"));
    std::string renamed = make_country(tournament_, "Frankreich");
    EXPECT_EQ(
        call("update_country", json{{"id", renamed}, {"data", {{"name", "Germany"}, {"abbreviation", "G"}}}}.dump()),
        error("UNIQUE constraint failed: countries.tournament_id, countries.name"));
    // Writing a row's own name back is no conflict, even though the rename just before it was
    // refused.
    EXPECT_TRUE(
        call("update_country", json{{"id", renamed}, {"data", {{"name", "Frankreich"}, {"abbreviation", "F"}}}}.dump())
            .ok);
    EXPECT_EQ(
        call("create_country", json{{"tournamentId", "nope"}, {"data", {{"name", "X"}, {"abbreviation", "X"}}}}.dump()),
        error("FOREIGN KEY constraint failed"));

    for (const ClassKind& k : kKinds) {
        make_class(k.kind, tournament_, "Blank");
        EXPECT_EQ(call("create_" + k.kind, json{{"tournamentId", tournament_}, {"data", {{"name", "Blank"}}}}.dump()),
                  error("UNIQUE constraint failed: " + k.table + ".tournament_id, " + k.table + ".name"));
        // The name X is free here, so the unknown tournament is the one rule broken.
        EXPECT_EQ(call("create_" + k.kind, json{{"tournamentId", "nope"}, {"data", {{"name", "X"}}}}.dump()),
                  error("FOREIGN KEY constraint failed"));
    }
}

TEST_F(ClassificationsTest, UnknownIdsFailUpdatesButNotDeletesAndTablesDoNotMix) {
    std::string bow = make_class("bow_class", tournament_, "Recurve");
    // The id exists, but in bow_classes. An update looks in its own table alone and treats the id
    // as unknown.
    EXPECT_EQ(call("update_age_class", json{{"id", bow}, {"data", {{"name", "X"}}}}.dump()),
              error("Query returned no rows"));
    EXPECT_EQ(call("update_country", json{{"id", bow}, {"data", {{"name", "X"}, {"abbreviation", "X"}}}}.dump()),
              error("Query returned no rows"));
    for (const char* command : {"delete_age_class", "delete_country"}) {
        EXPECT_EQ(call(command, json{{"id", bow}}.dump()), ok("null")) << command;
    }
    EXPECT_EQ(scalar("SELECT name FROM bow_classes"), "Recurve");
    EXPECT_EQ(call("delete_bow_class", json{{"id", bow}}.dump()), ok("null"));
    // The row is already gone after the first call; deleting it again still answers null, so
    // callers may repeat a delete.
    EXPECT_EQ(call("delete_bow_class", json{{"id", bow}}.dump()), ok("null"));
}

TEST_F(ClassificationsTest, DeletingLeavesParticipantsWithoutTheReference) {
    std::string country = make_country(tournament_, "Deutschland");
    std::string bow = make_class("bow_class", tournament_, "Recurve");
    std::string age = make_class("age_class", tournament_, "Herren");
    json participant =
        make_participant(tournament_, {{"country_id", country}, {"bow_class_id", bow}, {"age_class_id", age}});
    // Backdated so that any write to updated_at during the three deletes would show below.
    exec("UPDATE participants SET updated_at = '2020-01-01 00:00:00'");
    value("delete_country", {{"id", country}});
    value("delete_bow_class", {{"id", bow}});
    value("delete_age_class", {{"id", age}});

    // The participant outlives all three deletes. Its references and the names joined through them
    // read as null, while its own fields and updated_at stay as they were.
    json after = value("get_participant", {{"id", participant["id"]}});
    for (const char* key : {"country_id", "country_name", "country_abbreviation", "country_flag_code", "bow_class_id",
                            "bow_class_name", "age_class_id", "age_class_name"}) {
        EXPECT_EQ(after[key], nullptr) << key;
    }
    EXPECT_EQ(after["first_name"], "Anna");
    EXPECT_EQ(after["updated_at"], "2020-01-01 00:00:00");
}

}  // namespace
}  // namespace velmora::test
