/*
 * Runs the tournament commands by name with JSON arguments and checks both what they answer and
 * what they leave in the tournaments table. Exact answers and errors are compared through call(),
 * while value() hands back the parsed result where a test goes on to use it. scalar() and exec()
 * work on the database directly: they confirm what was stored and set up states such as old
 * timestamps, a refusing trigger or an unreadable row. Much of the checking concerns the active
 * flag, which at most one tournament may carry.
 */
#include "tournament_fixture.hpp"

namespace velmora::test {
namespace {

using TournamentsTest = TournamentTest;

// The answer is compared as text, so member order and the written-out null of logo_path count too.
// The id and timestamp cannot be known beforehand and are taken from the answer itself. Putting
// created_at in both time fields proves that they are equal.
TEST_F(TournamentsTest, CreateAnswersTheWrittenValuesInactiveWithOneTimestamp) {
    json form = tournament_form("Herbstturnier");
    form["description"] = "Zwei Runden";
    auto answer = call("create_tournament", json{{"data", form}}.dump());
    ASSERT_TRUE(answer.ok) << answer.text;
    json created = json::parse(answer.text);
    std::string id = created["id"], now = created["created_at"];
    EXPECT_EQ(answer.text, R"({"id":")" + id +
                               R"(","name":"Herbstturnier","location":"Wald","date":"2024-09-14",)"
                               R"("description":"Zwei Runden","organizer":"BSC","tournament_director":"Ute",)"
                               R"("referee":"Jan","logo_path":null,"currency":"EUR","is_active":false,)"
                               R"("created_at":")" + now + R"(","updated_at":")" + now + R"("})");
    EXPECT_EQ(value("get_tournaments"), json::array({created}));
}

TEST_F(TournamentsTest, CurrencyDefaultsOnlyWhenAbsentOnCreateAndUpdate) {
    struct Case {
        const char* label;
        // C++ null already stands for a missing key, so the marker text "null-value" stands for an
        // explicit JSON null. Both end as EUR, while an empty string counts as given and is stored
        // empty.
        json currency;  // null: key left out
        std::string stored;
    };
    const Case cases[] = {
        {"absent", nullptr, "EUR"},
        {"null", "null-value", "EUR"},
        {"empty", "", ""},
        {"given", "USD", "USD"},
    };
    for (const Case& c : cases) {
        json form = tournament_form(c.label);
        if (c.currency == "null-value") {
            form["currency"] = nullptr;
        } else if (!c.currency.is_null()) {
            form["currency"] = c.currency;
        }
        json created = value("create_tournament", {{"data", form}});
        EXPECT_EQ(created["currency"], c.stored) << c.label;
        std::string id = created["id"];
        EXPECT_EQ(scalar("SELECT currency FROM tournaments WHERE id = '" + id + "'"), c.stored) << c.label;
        // This form carries no currency, and the update falls back to EUR instead of keeping the
        // old value: the row created with USD holds EUR afterwards.
        value("update_tournament", {{"id", id}, {"data", tournament_form(c.label)}});
        EXPECT_EQ(scalar("SELECT currency FROM tournaments WHERE id = '" + id + "'"), "EUR") << c.label;
    }
}

TEST_F(TournamentsTest, ListIsNewestFirstAndEmptyTableGivesEmptyListAndNoActive) {
    EXPECT_EQ(call("get_tournaments"), ok("[]"));
    EXPECT_EQ(call("get_active_tournament"), ok("null"));
    std::string older = make_tournament("Alt"), newer = make_tournament("Neu"), middle = make_tournament("Mitte");
    // Fixed dates make the order independent of how quickly the rows were inserted. The expected
    // Neu, Mitte, Alt is neither the insertion order (Alt, Neu, Mitte) nor its reverse, so only
    // sorting by created_at gives it.
    exec("UPDATE tournaments SET created_at = '2024-01-01 10:00:00' WHERE id = '" + older + "';"
         "UPDATE tournaments SET created_at = '2024-03-01 10:00:00' WHERE id = '" + newer + "';"
         "UPDATE tournaments SET created_at = '2024-02-01 10:00:00' WHERE id = '" + middle + "';");
    json list = value("get_tournaments");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["name"], "Neu");
    EXPECT_EQ(list[1]["name"], "Mitte");
    EXPECT_EQ(list[2]["name"], "Alt");
}

TEST_F(TournamentsTest, UpdateReplacesEveryFormFieldAndKeepsActiveStateAndCreation) {
    json form = tournament_form("Vorher");
    form["description"] = "alt";
    form["logo_path"] = "logo.png";
    std::string id = value("create_tournament", {{"data", form}})["id"];
    value("set_active_tournament", {{"id", id}});
    // Backdating both times lets the test tell a kept created_at from a renewed updated_at, even
    // when the update follows within the same second as the creation.
    exec("UPDATE tournaments SET created_at = '2020-01-01 00:00:00', updated_at = '2020-01-01 00:00:00'");

    json updated = value("update_tournament", {{"id", id}, {"data", tournament_form("Nachher")}});
    EXPECT_EQ(updated["name"], "Nachher");
    // Description and logo were set at creation but are left out of the second form. An update
    // therefore clears omitted optional fields and does not merge them with the stored row.
    EXPECT_EQ(updated["description"], nullptr);
    EXPECT_EQ(updated["logo_path"], nullptr);
    EXPECT_EQ(updated["is_active"], true);
    EXPECT_EQ(updated["created_at"], "2020-01-01 00:00:00");
    EXPECT_NE(updated["updated_at"], "2020-01-01 00:00:00");
    EXPECT_EQ(value("get_active_tournament"), updated);
}

// An unknown id is an error for update and delete, but activating one succeeds: the previous
// active flag is cleared and no row takes it over.
TEST_F(TournamentsTest, UnknownIdsFailUpdateAndDeleteButActivationSucceedsWithNoneActive) {
    std::string id = make_tournament();
    value("set_active_tournament", {{"id", id}});
    std::string unknown = json{{"id", "nope"}, {"data", tournament_form("X")}}.dump();
    EXPECT_EQ(call("update_tournament", unknown), error("Query returned no rows"));
    EXPECT_EQ(call("delete_tournament", R"({"id":"nope"})"), error("Query returned no rows"));
    // The failed update must not have inserted its form as a new row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tournaments WHERE name = 'X'"), "0");
    EXPECT_EQ(call("set_active_tournament", R"({"id":"nope"})"), ok("null"));
    EXPECT_EQ(call("get_active_tournament"), ok("null"));
}

TEST_F(TournamentsTest, ActivationKeepsExactlyOneActiveAndCreationChangesNothing) {
    std::string first = make_tournament("Eins"), second = make_tournament("Zwei");
    value("set_active_tournament", {{"id", first}});
    // Activating the tournament that is already active must leave it active, not switch it off.
    value("set_active_tournament", {{"id", first}});
    EXPECT_EQ(value("get_active_tournament")["id"], first);
    value("set_active_tournament", {{"id", second}});
    make_tournament("Drei");
    // group_concat joins the names of all active rows, so one comparison checks both number and
    // identity. Two active rows would give both names, none would give no name.
    EXPECT_EQ(scalar("SELECT group_concat(name) FROM tournaments WHERE is_active = 1"), "Zwei");
}

TEST_F(TournamentsTest, FailedActivationRollsBackAndLeavesNoTransactionOpen) {
    std::string first = make_tournament("Eins"), second = make_tournament("Zwei");
    value("set_active_tournament", {{"id", first}});
    // The trigger refuses only the switching on of the second tournament. Clearing the flag of the
    // first is let through, so the first can still be active afterwards only if the whole
    // activation was undone.
    exec("CREATE TRIGGER refuse_second BEFORE UPDATE OF is_active ON tournaments "
         "WHEN NEW.is_active = 1 AND NEW.id = '" + second + "' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_EQ(call("set_active_tournament", json{{"id", second}}.dump()), error("refused"));
    EXPECT_EQ(value("get_active_tournament")["id"], first);
    // SQLite refuses BEGIN inside an open transaction, so this shows that the failed activation
    // ended its own.
    exec("BEGIN; ROLLBACK;");
}

TEST_F(TournamentsTest, ActiveTournamentCannotBeDeletedAndDeleteCascades) {
    std::string active = make_tournament("Aktiv"), other = make_tournament("Alt");
    value("set_active_tournament", {{"id", active}});
    EXPECT_EQ(call("delete_tournament", json{{"id", active}}.dump()),
              error("Cannot delete the active tournament. Please activate a different tournament first."));

    // The tournament to be deleted gets a row in each dependent table, and the active one gets a
    // participant of its own. The single participant left at the end shows that the cascade stays
    // within the deleted tournament.
    std::string country = make_country(other, "Deutschland");
    make_class("bow_class", other, "Recurve");
    make_class("age_class", other, "Herren");
    make_participant(other, {{"country_id", country}});
    make_participant(active);
    EXPECT_EQ(call("delete_tournament", json{{"id", other}}.dump()), ok("null"));
    for (const char* table : {"countries", "bow_classes", "age_classes"}) {
        EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM participants"), "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tournaments"), "1");
}

TEST_F(TournamentsTest, UnreadableRowFailsTheListButReadsAsNoActiveTournament) {
    std::string id = make_tournament();
    value("set_active_tournament", {{"id", id}});
    // SQLite keeps a blob as a blob even in a text column, so the row is refused for its type
    // although the byte would be a readable letter. The index in the message counts from zero. The
    // same row fails the list but makes the active query answer null.
    exec("UPDATE tournaments SET name = x'41'");
    EXPECT_EQ(call("get_tournaments"), error("Invalid column type Blob at index: 1, name: name"));
    EXPECT_EQ(call("get_active_tournament"), ok("null"));
}

}  // namespace
}  // namespace velmora::test
