/*
 * Exercises the participant commands through dispatch: creating, reading, listing in pieces,
 * updating, deleting, checking in and out, statistics and scores. Each test starts with one
 * tournament from SetUp, adds rows with add() and compares answers, down to the exact error texts,
 * with columns read straight from the table. Direct UPDATEs put rows into states the commands
 * would not give, above all a fixed old updated_at, against which a later write shows. The tests
 * on concurrent saves open the same database file again through SecondCopy and check when a save
 * that names the values it read is refused.
 */
#include <chrono>
#include <future>
#include <tuple>

#include "tournament_fixture.hpp"

namespace velmora::test {
namespace {

using json = nlohmann::json;
// The six values in the order of the score command's arguments.
using Scores = std::array<int64_t, 6>;

// The case tables further down pass an empty `id`, which the loops replace once the row exists.
json score_args(const std::string& id, const Scores& values) {
    return {{"id", id},
            {"count20sR1", values[0]},
            {"count18sR1", values[1]},
            {"count20sR2", values[2]},
            {"count18sR2", values[3]},
            {"scoreRound1", values[4]},
            {"scoreRound2", values[5]}};
}

class ParticipantsTest : public TournamentTest {
protected:
    void SetUp() override {
        TournamentTest::SetUp();
        tournament_ = make_tournament();
    }

    // Fields given here go over the defaults of the form. The answer's id is converted from JSON
    // to a string, which throws if the create failed and there is none.
    std::string add(const json& fields = json::object()) { return make_participant(tournament_, fields)["id"]; }

    // `expression` goes into the SQL as it stands, so it may join several columns with ||. One
    // NULL operand makes the whole result NULL, which is why callers wrap nullable columns in
    // IFNULL.
    std::string column(const std::string& id, const std::string& expression) {
        return scalar("SELECT " + expression + " FROM participants WHERE id = '" + id + "'");
    }

    CommandAnswer score(const std::string& id, const Scores& values, const json& extra = json::object()) {
        json args = score_args(id, values);
        args.update(extra);
        return call("update_score", args.dump());
    }

    std::string tournament_;
};

TEST_F(ParticipantsTest, CreateAnswersTheStoredRowWithJoinedNames) {
    std::string country = value("create_country", {{"tournamentId", tournament_},
                                                   {"data", {{"name", "Deutschland"}, {"abbreviation", "GER"},
                                                             {"flag_code", "de"}}}})["id"];
    std::string bow = make_class("bow_class", tournament_, "Recurve");
    std::string age = make_class("age_class", tournament_, "Herren");
    auto answer = call("create_participant",
                       json{{"tournamentId", tournament_},
                            {"data", participant_form({{"country_id", country},
                                                       {"bow_class_id", bow},
                                                       {"age_class_id", age},
                                                       {"gender", "female"},
                                                       {"is_paid", true},
                                                       {"paid_amount", 12.5},
                                                       {"email", "anna@example.org"},
                                                       {"count_20s_r1", 3},
                                                       {"score_total", 250}})}}
                           .dump());
    ASSERT_TRUE(answer.ok) << answer.text;
    json p = json::parse(answer.text);
    // The id and the time cannot be known beforehand, so they are taken from the answer and put
    // back into the expected text.
    std::string id = p["id"], now = p["created_at"];
    // Comparing the text instead of parsed JSON also fixes the order of the keys and the form of
    // the numbers. `now` stands in both times, so they must agree. The total of 250 stands beside
    // two rounds of 0: unlike an import, a create does not carry it over into round 1.
    EXPECT_EQ(answer.text,
              R"({"id":")" + id + R"(","tournament_id":")" + tournament_ +
                  R"(","first_name":"Anna","last_name":"Berg","club":"BSC","country_id":")" + country +
                  R"(","bow_class_id":")" + bow + R"(","age_class_id":")" + age +
                  R"(","group_name":null,"gender":"female","has_license":false,"is_guest":false,"is_active":true,)"
                  R"("is_paid":true,"paid_date":null,"paid_amount":12.5,"email":"anna@example.org","phone":null,)"
                  R"("count_20s_r1":3,"count_18s_r1":0,"count_20s_r2":0,"count_18s_r2":0,"score_round1":0,)"
                  R"("score_round2":0,"score_total":250,"notes":null,"checked_in":false,"checked_in_at":null,)"
                  R"("created_at":")" + now + R"(","updated_at":")" + now +
                  R"(","country_name":"Deutschland","country_abbreviation":"GER","country_flag_code":"de",)"
                  R"("bow_class_name":"Recurve","age_class_name":"Herren"})");
    EXPECT_EQ(call("get_participant", json{{"id", id}}.dump()), answer);
}

TEST_F(ParticipantsTest, CreateClampsCountsAndTotalAndDefaultsGenderAndAmount) {
    struct Case {
        json fields;
        std::string stored;  // counts, total, gender, paid_amount
    };
    // Counts are held to 0..9999 and the total to 0..99999: -5 gives 0, 10000 gives 9999 and
    // 123456 gives 99999. A count that is absent or null is stored as 0. Only an empty or absent
    // gender becomes "unknown"; other texts, even " " and "robot", are kept as they are.
    const Case cases[] = {
        {{{"count_20s_r1", -5}, {"count_18s_r1", 0}, {"count_20s_r2", 10000}}, "0,0,9999,0|0|unknown|0.0"},
        {{{"count_20s_r1", 1}, {"count_18s_r2", 9998}, {"score_total", 123456}}, "1,0,0,9998|99999|unknown|0.0"},
        {{{"score_total", -1}, {"gender", ""}, {"paid_amount", 7}}, "0,0,0,0|0|unknown|7.0"},
        {{{"score_total", 99998}, {"gender", " "}}, "0,0,0,0|99998| |0.0"},
        {{{"gender", "robot"}, {"count_18s_r1", nullptr}}, "0,0,0,0|0|robot|0.0"},
    };
    for (const Case& c : cases) {
        std::string id = add(c.fields);
        EXPECT_EQ(column(id, "count_20s_r1 || ',' || count_18s_r1 || ',' || count_20s_r2 || ',' || count_18s_r2 || "
                             "'|' || score_total || '|' || gender || '|' || paid_amount"),
                  c.stored)
            << c.fields.dump();
    }
}

TEST_F(ParticipantsTest, WritesWithUnknownReferencesStoreNothing) {
    // One unknown reference for each foreign key. The empty country_id shows that "" is taken as
    // an id like others and not as "no country".
    const json cases[] = {
        {{"tournamentId", "nope"}, {"data", participant_form()}},
        {{"tournamentId", tournament_}, {"data", participant_form({{"country_id", ""}})}},
        {{"tournamentId", tournament_}, {"data", participant_form({{"bow_class_id", "nope"}})}},
        {{"tournamentId", tournament_}, {"data", participant_form({{"age_class_id", "nope"}})}},
    };
    for (const json& args : cases) {
        EXPECT_EQ(call("create_participant", args.dump()), error("FOREIGN KEY constraint failed")) << args.dump();
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM participants"), "0");
    // An update needs an existing row to get as far as the foreign key check, so one is added only
    // after the count of 0 was taken.
    std::string id = add();
    EXPECT_EQ(call("update_participant", json{{"id", id}, {"data", participant_form({{"country_id", "nope"}})}}.dump()),
              error("FOREIGN KEY constraint failed"));
}

TEST_F(ParticipantsTest, ListIsByLastThenFirstNameInByteOrderWithEveryParticipant) {
    add({{"last_name", "ärger"}, {"first_name", "X"}});
    add({{"last_name", "Zander"}, {"first_name", "Y"}, {"is_active", false}});
    add({{"last_name", "apfel"}, {"first_name", "B"}, {"is_guest", true}});
    add({{"last_name", "apfel"}, {"first_name", "A"}});
    add({{"last_name", "Özil"}, {"first_name", "C"}});
    // A row of another tournament, which must not appear in the list. The inactive participant and
    // the guest above must.
    make_participant(make_tournament("Anderes"), {{"last_name", "Fremd"}});
    std::vector<std::string> order;
    for (const json& p : value("get_participants", {{"tournamentId", tournament_}})) {
        order.push_back(p["last_name"].get<std::string>() + " " + p["first_name"].get<std::string>());
    }
    // Order goes by UTF-8 bytes, not by alphabet: "Z" is 5A, "a" is 61, "Ö" is C3 96 and "ä" is C3
    // A4. Capitals therefore come before small letters and umlauts after both. The two rows named
    // apfel are told apart by first name.
    EXPECT_EQ(order, (std::vector<std::string>{"Zander Y", "apfel A", "apfel B", "Özil C", "ärger X"}));
    EXPECT_EQ(call("get_participants", R"({"tournamentId":"nope"})"), ok("[]"));
}

// Participants of the same name come by row id whatever their scores, in the
// whole list and in pieces, which must go on without a gap or a repeat where a
// piece ends among them.
TEST_F(ParticipantsTest, PiecesOfTheListJoinUpToTheWholeList) {
    // Five of the seven rows share one full name, so pieces of 1 to 4 rows are bound to end among
    // them, where the name alone cannot say where to go on.
    for (const char* first : {"Anna", "Anna", "Ben", "Anna", "Anna", "Carl", "Anna"}) {
        add({{"last_name", "Berg"}, {"first_name", first}});
    }
    add({{"last_name", "Adler"}});
    add({{"last_name", "Zeh"}});
    const std::string other = make_tournament("Anderes");
    // Has the same name as those five but belongs to another tournament, so it must neither be
    // listed nor be accepted as a starting point.
    const std::string stranger = make_participant(other, {{"last_name", "Berg"}, {"first_name", "Anna"}})["id"];
    // Scores from 0 to 499 at random, so that an order that depended on them would show.
    exec("UPDATE participants SET score_total = abs(random() % 500)");
    const json whole = value("get_participants", {{"tournamentId", tournament_}});
    ASSERT_EQ(whole.size(), 9u);
    const json in_one = value("get_participants", {{"tournamentId", tournament_}, {"limit", 9}});
    // A limit of 4 gives pieces of 4, 4 and 1. Limits that divide the 9 rows evenly, 1, 3 and 9,
    // need one more, empty piece to learn that the list is over, and 10 gets it all in one short
    // piece.
    for (int limit : {1, 2, 3, 4, 9, 10}) {
        SCOPED_TRACE(limit);
        json joined = json::array();
        json args = {{"tournamentId", tournament_}, {"limit", limit}};
        for (;;) {
            const json piece = value("get_participants", args);
            for (const json& p : piece) joined.push_back(p);
            // A piece shorter than the limit is the last one. The check must come before
            // piece.back(), because the piece may be empty.
            if (static_cast<int>(piece.size()) < limit) break;
            args["after"] = piece.back()["id"];
        }
        EXPECT_EQ(joined, in_one);
    }
    EXPECT_EQ(in_one, whole);
    // `after` works without `limit` too: the row at index 6 itself is left out, and the last two
    // of the nine follow.
    EXPECT_EQ(value("get_participants", {{"tournamentId", tournament_}, {"after", in_one[6]["id"]}}),
              json(in_one.begin() + 7, in_one.end()));
    // An explicit null counts as leaving the argument out, for both of them.
    EXPECT_EQ(value("get_participants", {{"tournamentId", tournament_}, {"after", nullptr}, {"limit", nullptr}}), whole);
    // Ids only, because the next UPDATE changes the scores and whole rows would no longer compare
    // equal.
    const auto ids = [](const json& list) {
        std::vector<std::string> out;
        for (const json& p : list) out.push_back(p["id"]);
        return out;
    };
    exec("UPDATE participants SET score_total = abs(random() % 500)");
    EXPECT_EQ(ids(value("get_participants", {{"tournamentId", tournament_}})), ids(whole));

    // One of the five rows of the same name. Once it is deleted its place in the order is unknown,
    // so going on after it must be refused, not answered with a guess.
    const std::string gone = in_one[3]["id"];
    exec("DELETE FROM participants WHERE id = '" + gone + "'");
    const struct {
        json args;
        CommandAnswer expected;
    } refused[] = {
        {{{"tournamentId", tournament_}, {"after", gone}, {"limit", 2}}, error("Participant not found: " + gone)},
        {{{"tournamentId", tournament_}, {"after", stranger}}, error("Participant not found: " + stranger)},
        {{{"tournamentId", tournament_}, {"limit", 0}},
         error("invalid args `limit` for command `get_participants`: must be at least 1")},
        {{{"tournamentId", tournament_}, {"limit", "2"}},
         error("invalid args `limit` for command `get_participants`: invalid type: string \"2\", expected i32")},
    };
    for (const auto& c : refused) EXPECT_EQ(call("get_participants", c.args.dump()), c.expected) << c.args.dump();
}

// Pieces in the order of storage go along the row id, which is also how the
// list orders participants of the same name: put in order by name, stably,
// where they are joined, they are the whole list.
TEST_F(ParticipantsTest, StoredPiecesJoinUpInTheOrderOfStorage) {
    // The ids in the order of insertion, against which the pieces are compared.
    std::vector<std::string> stored;
    for (const char* last : {"Berg", "Adler", "Berg", "Zeh", "Berg", "Adler"}) {
        stored.push_back(add({{"last_name", last}, {"first_name", "Anna"}}));
    }
    make_participant(make_tournament("Anderes"), {{"last_name", "Adler"}});
    const auto ids_of = [](const json& list) {
        std::vector<std::string> ids;
        for (const json& p : list) ids.push_back(p["id"]);
        return ids;
    };
    // Six rows: a limit of 6 ends with an empty piece, 5 with a piece of one row, and 7 takes them
    // all at once.
    for (int limit : {1, 2, 5, 6, 7}) {
        SCOPED_TRACE(limit);
        json joined = json::array();
        json args = {{"tournamentId", tournament_}, {"limit", limit}, {"order", "stored"}};
        for (;;) {
            const json piece = value("get_participants", args);
            for (const json& p : piece) joined.push_back(p);
            if (static_cast<int>(piece.size()) < limit) break;
            args["after"] = piece.back()["id"];
        }
        EXPECT_EQ(ids_of(joined), stored);
        // Stability is what keeps rows of the same name in stored order: the two Adlers stay as
        // inserted, then the three Bergs, then Zeh. std::string compares by bytes, as the list
        // does.
        std::stable_sort(joined.begin(), joined.end(), [](const json& a, const json& b) {
            // std::tie needs lvalues, which get_ref supplies without copying the names.
            return std::tie(a["last_name"].get_ref<const std::string&>(), a["first_name"].get_ref<const std::string&>()) <
                   std::tie(b["last_name"].get_ref<const std::string&>(), b["first_name"].get_ref<const std::string&>());
        });
        EXPECT_EQ(joined, value("get_participants", {{"tournamentId", tournament_}}));
    }
    EXPECT_EQ(ids_of(value("get_participants", {{"tournamentId", tournament_}, {"order", "stored"}})), stored);
    // Starting after the fourth of six stored rows leaves the last two.
    EXPECT_EQ(ids_of(value("get_participants", {{"tournamentId", tournament_}, {"order", "stored"}, {"after", stored[3]}})),
              std::vector<std::string>(stored.begin() + 4, stored.end()));
    EXPECT_EQ(call("get_participants", json{{"tournamentId", tournament_}, {"order", "rank"}}.dump()),
              error(R"(invalid args `order` for command `get_participants`: must be "name" or "stored")"));
}

TEST_F(ParticipantsTest, StoredValuesAreReadByTheirKinds) {
    std::string id = add();
    // Values the commands would not store themselves: 2 and -1 must both read as true, as does
    // each flag other than 0, and the whole number 25 must read as a real.
    exec("UPDATE participants SET has_license = 2, is_guest = -1, paid_amount = 25 WHERE id = '" + id + "'");
    json p = value("get_participant", {{"id", id}});
    EXPECT_EQ(p["has_license"], true);
    EXPECT_EQ(p["is_guest"], true);
    // Looked up in the raw text, because parsed JSON treats 25 and 25.0 as equal and would hide a
    // missing ".0".
    EXPECT_NE(call("get_participants", json{{"tournamentId", tournament_}}.dump()).text.find(R"("paid_amount":25.0,)"),
              std::string::npos);
    // One unreadable value makes the whole list fail, not just its row. Columns are counted from 0
    // in the order of the answer's keys, which makes paid_amount 15 and score_total 24.
    exec("UPDATE participants SET paid_amount = NULL WHERE id = '" + id + "'");
    EXPECT_EQ(call("get_participants", json{{"tournamentId", tournament_}}.dump()),
              error("Invalid column type Null at index: 15, name: paid_amount"));
    // 3000000000 does not fit a signed 32-bit integer, whose largest value is 2147483647. It must
    // give an error, not a wrapped number. The amount is set back so that it does not fail first.
    exec("UPDATE participants SET paid_amount = 0, score_total = 3000000000 WHERE id = '" + id + "'");
    EXPECT_EQ(call("get_participant", json{{"id", id}}.dump()), error("Integer 3000000000 out of range at index 24"));
}

TEST_F(ParticipantsTest, UnknownIdsAnswerTheirTexts) {
    std::string id = add();
    std::string upper = id;
    // The id in capitals must not be found: ids are matched with exact case. The cast to unsigned
    // char is needed because toupper is undefined for negative values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::pair<const char*, std::string> not_found[] = {
        {"get_participant", upper}, {"delete_participant", "nope"}, {"check_in_participant", "nope"},
        {"check_out_participant", "nope"}};
    for (const auto& [command, unknown] : not_found) {
        EXPECT_EQ(call(command, json{{"id", unknown}}.dump()), error("Participant not found: " + unknown)) << command;
    }
    EXPECT_EQ(score("nope", {1, 1, 1, 1, 1, 1}), error("Participant not found: nope"));
    // Unlike the other commands, an update of an unknown id answers with the database layer's own
    // text.
    EXPECT_EQ(call("update_participant", json{{"id", "nope"}, {"data", participant_form()}}.dump()),
              error("Query returned no rows"));
    EXPECT_EQ(call("delete_participant", json{{"id", id}}.dump()), ok("null"));
    // Deleting a second time is an error, so a caller can tell that nothing was removed.
    EXPECT_EQ(call("delete_participant", json{{"id", id}}.dump()), error("Participant not found: " + id));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM participants"), "0");
}

TEST_F(ParticipantsTest, UpdateRebuildsTotalFromRoundsAndKeepsWhatTheFormDoesNotCarry) {
    std::string id = add({{"email", "a@b.c"}, {"phone", "1"}, {"notes", "n"}, {"group_name", "G"},
                          {"paid_date", "2024-01-01"}, {"paid_amount", 10}, {"gender", "male"}, {"score_total", 50}});
    // Sets the rounds to 100 and 120, from which the update below has to rebuild the total.
    ASSERT_TRUE(score(id, {1, 2, 3, 4, 100, 120}).ok);
    value("check_in_participant", {{"id", id}});
    // Both times are moved into the past, so that a kept created_at and a renewed updated_at can
    // be told apart even within the same second.
    exec("UPDATE participants SET created_at = '2020-01-01 00:00:00', updated_at = '2020-01-01 00:00:00'");
    std::string checked_in_at = column(id, "checked_in_at");

    // The form's total of 5 is ignored: 100 + 120 gives 220. Its count of 7 is taken, while
    // count_18s_r1, stored as 2 but absent from the form, falls back to 0.
    json updated = value("update_participant",
                         {{"id", id}, {"data", participant_form({{"score_total", 5}, {"count_20s_r1", 7}})}});
    EXPECT_EQ(updated["score_total"], 220);
    EXPECT_EQ(updated["score_round1"], 100);
    EXPECT_EQ(updated["score_round2"], 120);
    EXPECT_EQ(updated["count_20s_r1"], 7);
    EXPECT_EQ(updated["count_18s_r1"], 0);
    EXPECT_EQ(updated["checked_in"], true);
    EXPECT_EQ(updated["checked_in_at"], checked_in_at);
    EXPECT_EQ(updated["tournament_id"], tournament_);
    EXPECT_EQ(updated["created_at"], "2020-01-01 00:00:00");
    EXPECT_NE(updated["updated_at"], "2020-01-01 00:00:00");
    // Fields the form can carry but leaves out are cleared, not kept. The same goes for the amount
    // and the gender below, which return to their defaults of 0.0 and "unknown".
    for (const char* key : {"email", "phone", "notes", "group_name", "paid_date"}) {
        EXPECT_EQ(updated[key], nullptr) << key;
    }
    EXPECT_EQ(updated["paid_amount"], 0.0);
    EXPECT_EQ(updated["gender"], "unknown");
}

// A second copy of the program on the same database file.
class SecondCopy {
public:
    // EXPECT and not ASSERT, because the ASSERT macros return from the function and cannot be used
    // in a constructor. After a failure db_ stays null and call() answers with an error.
    explicit SecondCopy(const std::filesystem::path& file) {
        auto connection = app_lib::db::connection::open_connection(file);
        EXPECT_TRUE(connection) << connection.error();
        if (connection) db_ = std::make_unique<app_lib::db::connection::Database>(std::move(connection).value());
    }
    CommandAnswer call(std::string_view name, const nlohmann::json& args) {
        if (!db_) return error("no second copy");
        // Takes the command's name as known: unlike the fixture's call(), there is no answer for
        // an unknown one.
        return *app_lib::commands::dispatch(*db_, name, args.dump());
    }

private:
    std::unique_ptr<app_lib::db::connection::Database> db_;
};

// The keys are the column names of the stored row, unlike the camel-case arguments that
// score_args() builds for the same six values.
json read_scores(const Scores& values) {
    return {{"count_20s_r1", values[0]}, {"count_18s_r1", values[1]}, {"count_20s_r2", values[2]},
            {"count_18s_r2", values[3]}, {"score_round1", values[4]}, {"score_round2", values[5]}};
}

// A save names the six values it read; what another copy wrote meanwhile stops
// it only where it changed the same field to another value, whatever the two
// rows' `updated_at` say: here every write elsewhere leaves the time as read,
// as a write within the same second, or after the clock went back, does.
TEST_F(ParticipantsTest, ScoreSavesNamingWhatTheyReadStopOnlyAtTheSameFieldChangedElsewhere) {
    const Scores read{1, 1, 1, 1, 100, 100};
    // Differs from `read` in two places, count_18s_r2 from 1 to 4 and score_round1 from 100 to
    // 280. Only these two can clash with a change made elsewhere.
    const Scores typed{1, 1, 1, 4, 280, 100};
    struct Case {
        std::string what;
        std::string elsewhere;
        json args;
        // The six values expected after the save, or nullopt where it must be refused.
        std::optional<Scores> stored;
        std::string column;
        std::string column_value;
    };
    // The fourth case shows the merge: elsewhere count_20s_r1 becomes 7 and round 2 becomes 120,
    // neither of which was typed here. Both stay beside the typed 4 and 280, and the total is 280
    // + 120 = 400. Where elsewhere already stored the typed 280, there is nothing to clash; where
    // it stored 250, the save is refused.
    const std::vector<Case> cases = {
        {"nothing", "", {}, typed, "score_total", "380"},
        {"a check-in", "check_in_participant", {}, typed, "checked_in", "1"},
        {"a new club", "update_participant", {{"data", participant_form({{"club", "SV Neu"}})}}, typed, "club",
         "SV Neu"},
        {"another score field", "update_score", score_args("", {7, 1, 1, 1, 100, 120}), Scores{7, 1, 1, 4, 280, 120},
         "score_total", "400"},
        {"the same field to the value typed", "update_score", score_args("", {1, 1, 1, 1, 280, 100}), typed,
         "score_total", "380"},
        {"the same field to another value", "update_score", score_args("", {1, 1, 1, 1, 250, 100}), std::nullopt,
         "score_round1", "250"},
        {"the dialog's counts", "update_participant", {{"data", participant_form({{"count_18s_r2", 11}})}},
         std::nullopt, "count_18s_r2", "11"},
    };
    SecondCopy other(db_file());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = add();
        ASSERT_TRUE(score(id, read).ok);
        exec("UPDATE participants SET updated_at = '2026-04-18 09:00:00' WHERE id = '" + id + "'");
        if (!c.elsewhere.empty()) {
            json args = c.args;
            args["id"] = id;
            if (c.elsewhere == "update_participant") {
                // A form without counts would reset them to 0, and the 0 in count_18s_r2 would
                // clash with the typed 4. The counts as read are therefore sent along, and the
                // case's own fields go over them.
                json data = participant_form({{"count_20s_r1", 1}, {"count_18s_r1", 1}, {"count_20s_r2", 1},
                                              {"count_18s_r2", 1}});
                data.update(args["data"]);
                args["data"] = data;
            }
            ASSERT_TRUE(other.call(c.elsewhere, args).ok);
            exec("UPDATE participants SET updated_at = '2026-04-18 09:00:00' WHERE id = '" + id + "'");
        }
        // The whole row, so that a refused save is seen to have changed no column, updated_at
        // included.
        const std::string before = query("SELECT * FROM participants WHERE id = '" + id + "'");
        json args = score_args(id, typed);
        args["read"] = read_scores(read);
        const CommandAnswer answer = call("update_score", args.dump());
        if (c.stored) {
            // With `read` given, the command answers the stored row, so the caller sees what was
            // merged in; without it the answer is null.
            EXPECT_EQ(answer, call("get_participant", json{{"id", id}}.dump()));
            const json row = json::parse(answer.text);
            EXPECT_EQ((Scores{row["count_20s_r1"], row["count_18s_r1"], row["count_20s_r2"], row["count_18s_r2"],
                              row["score_round1"], row["score_round2"]}),
                      *c.stored);
            EXPECT_NE(row["updated_at"], "2026-04-18 09:00:00");
        } else {
            EXPECT_EQ(answer, error("Participant changed since it was read: " + id));
            EXPECT_EQ(query("SELECT * FROM participants WHERE id = '" + id + "'"), before);
        }
        EXPECT_EQ(column(id, c.column), c.column_value);
        // The total must match its rounds in each case, whether the save was stored, merged or
        // refused.
        EXPECT_EQ(column(id, "score_total = score_round1 + score_round2"), "1");
    }
    // An unknown id is reported as not found even with `read` given, not as a participant that has
    // changed.
    json unknown = score_args("nope", typed);
    unknown["read"] = read_scores(read);
    EXPECT_EQ(call("update_score", unknown.dump()), error("Participant not found: nope"));
}

// Two copies that read the same row save the same field within the same
// moment: one save goes through, the other is refused and stores nothing.
TEST_F(ParticipantsTest, TwoCopiesSavingTheSameFieldAtOnceStoreOneOfThem) {
    SecondCopy other(db_file());
    const Scores read{0, 0, 0, 0, 0, 0};
    // How the two threads overlap differs from run to run, so the race is repeated, each time on a
    // new row.
    for (int round = 0; round < 20; ++round) {
        const std::string id = add();
        json first = score_args(id, {0, 0, 0, 0, 250, 0});
        json second = score_args(id, {0, 0, 0, 0, 265, 0});
        first["read"] = second["read"] = read_scores(read);
        // Holds both threads back until set_value(), so that their saves start as close together
        // as possible. Each goes through its own Database on the same file.
        std::promise<void> go;
        std::shared_future<void> start = go.get_future().share();
        auto mine = std::async(std::launch::async, [&] {
            start.wait();
            return call("update_score", first.dump());
        });
        auto theirs = std::async(std::launch::async, [&] {
            start.wait();
            return other.call("update_score", second);
        });
        go.set_value();
        const CommandAnswer a = mine.get();
        const CommandAnswer b = theirs.get();
        // Exactly one save may succeed. Two successes would mean that one value was silently
        // overwritten, two refusals that neither was stored.
        ASSERT_NE(a.ok, b.ok) << a.text << " / " << b.text;
        EXPECT_EQ((a.ok ? b : a), error("Participant changed since it was read: " + id));
        // The stored value must be that of the save that was answered with success.
        EXPECT_EQ(column(id, "score_round1"), a.ok ? "250" : "265");
    }
}

// The dialog names the form as it read it: only a field it changes that was
// changed elsewhere too stops its save; every other field keeps what is stored.
TEST_F(ParticipantsTest, FormSavesNamingWhatTheyReadStopOnlyAtTheSameFieldChangedElsewhere) {
    struct Case {
        std::string what;
        std::string elsewhere;
        json args;
        // The fields typed into the dialog, laid over the form as it was read.
        json changes;
        bool stored;
        // An SQL expression for column(). Joined columns run together without a separator, so a
        // count of 11, a total of 280 and the name give "11280Annabel".
        std::string column;
        std::string column_value;
    };
    const json renamed = {{"first_name", "Annabel"}};
    const std::vector<Case> cases = {
        {"a check-in", "check_in_participant", {}, renamed, true, "checked_in || first_name", "1Annabel"},
        {"the grid's count", "update_score", score_args("", {0, 11, 0, 0, 280, 0}), renamed, true,
         "count_18s_r1 || score_total || first_name", "11280Annabel"},
        {"the grid's count, changed here too", "update_score", score_args("", {0, 11, 0, 0, 280, 0}),
         {{"count_18s_r1", 5}}, false, "count_18s_r1", "11"},
        {"the club, changed here too", "update_participant", {{"data", participant_form({{"club", "SV Neu"}})}},
         {{"club", "BC Alt"}}, false, "club", "SV Neu"},
        {"the club, changed here to the same", "update_participant",
         {{"data", participant_form({{"club", "SV Neu"}})}}, {{"club", "SV Neu"}, {"notes", "spät"}}, true,
         "club || notes", "SV Neuspät"},
        {"an e-mail address stored empty", "", {}, {{"email", "anna@example.org"}}, true, "email",
         "anna@example.org"},
    };
    SecondCopy other(db_file());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = add();
        // The e-mail address is stored as an empty text, while the form read names none. The two
        // must count as the same, or the last case would be refused as changed elsewhere.
        exec("UPDATE participants SET email = '', updated_at = '2026-04-18 09:00:00' WHERE id = '" + id + "'");
        const json read = participant_form();
        if (!c.elsewhere.empty()) {
            json args = c.args;
            args["id"] = id;
            ASSERT_TRUE(other.call(c.elsewhere, args).ok);
            exec("UPDATE participants SET updated_at = '2026-04-18 09:00:00' WHERE id = '" + id + "'");
        }
        const std::string before = query("SELECT * FROM participants WHERE id = '" + id + "'");
        // The dialog sends its whole form, changed or not. Only the comparison with `read` shows
        // which fields were typed, so the others must not overwrite what was stored meanwhile.
        json form = participant_form();
        form.update(c.changes);
        const CommandAnswer answer =
            call("update_participant", json{{"id", id}, {"data", form}, {"read", read}}.dump());
        if (c.stored) {
            EXPECT_EQ(answer, call("get_participant", json{{"id", id}}.dump()));
        } else {
            EXPECT_EQ(answer, error("Participant changed since it was read: " + id));
            EXPECT_EQ(query("SELECT * FROM participants WHERE id = '" + id + "'"), before);
        }
        EXPECT_EQ(column(id, c.column), c.column_value);
    }
    // Naming what was read does not alter the answer for an unknown id.
    EXPECT_EQ(call("update_participant",
                   json{{"id", "nope"}, {"data", participant_form()}, {"read", participant_form()}}.dump()),
              error("Query returned no rows"));
}

TEST_F(ParticipantsTest, ClubsAreDistinctNonEmptyAndInByteOrder) {
    // The empty club is dropped and "BSC" is listed once, but a single space counts as a name. By
    // bytes the space (20) comes before "B" (42) and "b" (62).
    for (const char* club : {"BSC", "bsc", "", "BSC", " "}) add({{"club", club}});
    make_participant(make_tournament("Anderes"), {{"club", "Fremd"}});
    EXPECT_EQ(call("get_distinct_clubs", json{{"tournamentId", tournament_}}.dump()), ok(R"([" ","BSC","bsc"])"));
    EXPECT_EQ(call("get_distinct_clubs", R"({"tournamentId":"nope"})"), ok("[]"));
}

TEST_F(ParticipantsTest, CheckInStampsTheTimeAndCheckOutClearsIt) {
    std::string id = add();
    exec("UPDATE participants SET updated_at = '2020-01-01 00:00:00'");
    // Checking out somebody who is not checked in succeeds and still renews updated_at.
    EXPECT_EQ(call("check_out_participant", json{{"id", id}}.dump()), ok("null"));
    EXPECT_EQ(column(id, "checked_in || '|' || IFNULL(checked_in_at, 'NULL')"), "0|NULL");
    EXPECT_NE(column(id, "updated_at"), "2020-01-01 00:00:00");

    EXPECT_EQ(call("check_in_participant", json{{"id", id}}.dump()), ok("null"));
    EXPECT_EQ(column(id, "checked_in || '|' || (checked_in_at = updated_at)"), "1|1");
    // Pulls the two times apart, so that their being equal again proves that a second check-in
    // stamps a new time instead of keeping the first.
    exec("UPDATE participants SET checked_in_at = '2020-01-01 00:00:00'");
    EXPECT_EQ(call("check_in_participant", json{{"id", id}}.dump()), ok("null"));
    EXPECT_EQ(column(id, "checked_in || '|' || (checked_in_at = updated_at)"), "1|1");

    // Columns that a check-out has no business changing, compared with their values afterwards.
    std::string before = column(id, "first_name || last_name || club || is_active || score_total");
    EXPECT_EQ(call("check_out_participant", json{{"id", id}}.dump()), ok("null"));
    EXPECT_EQ(column(id, "checked_in || '|' || IFNULL(checked_in_at, 'NULL')"), "0|NULL");
    EXPECT_EQ(column(id, "first_name || last_name || club || is_active || score_total"), before);
}

TEST_F(ParticipantsTest, StatisticsCountEveryParticipantOfTheTournamentOnly) {
    EXPECT_EQ(call("get_participant_stats", json{{"tournamentId", tournament_}}.dump()),
              ok(R"({"total":0,"active":0,"inactive":0,"guests":0,"licensed":0,"paid":0,"unpaid":0,"checked_in":0})"));
    // One row is inactive, paid, licensed and a guest; the two added next have the defaults and
    // are checked in. That makes 2 active, 1 inactive, 1 paid and 2 unpaid out of 3. The paid row
    // in the other tournament must not be counted.
    add({{"is_active", false}, {"is_paid", true}, {"has_license", true}, {"is_guest", true}});
    for (int i = 0; i < 2; ++i) value("check_in_participant", {{"id", add()}});
    make_participant(make_tournament("Anderes"), {{"is_paid", true}});
    EXPECT_EQ(call("get_participant_stats", json{{"tournamentId", tournament_}}.dump()),
              ok(R"({"total":3,"active":2,"inactive":1,"guests":1,"licensed":1,"paid":1,"unpaid":2,"checked_in":2})"));
}

TEST_F(ParticipantsTest, ScoreRangesAreCheckedInOrderWithTheirLabels) {
    std::string id = add();
    struct Case {
        std::array<int64_t, 6> values;
        std::string message;
    };
    // The fourth case breaks two rules, 10000 and -5, and only the first in argument order is
    // reported. The last one is the smallest signed 32-bit number, which must still arrive as a
    // number and be refused by its range.
    const Case cases[] = {
        {{-1, 0, 0, 0, 0, 0}, "Invalid 20er R1 score: -1 (must be 0-9999)"},
        {{0, 10000, 0, 0, 0, 0}, "Invalid 18er R1 score: 10000 (must be 0-9999)"},
        {{0, 0, 10000, 0, 0, 0}, "Invalid 20er R2 score: 10000 (must be 0-9999)"},
        {{0, 0, 0, 10000, -5, 0}, "Invalid 18er R2 score: 10000 (must be 0-9999)"},
        {{0, 0, 0, 0, 100000, 0}, "Invalid Gesamt R1 score: 100000 (must be 0-99999)"},
        {{0, 0, 0, 0, 0, -2147483648}, "Invalid Gesamt R2 score: -2147483648 (must be 0-99999)"},
    };
    for (const Case& c : cases) EXPECT_EQ(score(id, c.values), error(c.message)) << c.message;
    EXPECT_EQ(column(id, "updated_at = created_at AND score_total = 0"), "1");

    // The upper limits themselves are accepted. The total is a sum and is not held to the 99999
    // that a create allows: 99999 + 99999 gives 199998.
    EXPECT_EQ(score(id, {9999, 9999, 9999, 9999, 99999, 99999}), ok("null"));
    EXPECT_EQ(column(id, "count_20s_r1 || ',' || count_18s_r1 || ',' || count_20s_r2 || ',' || count_18s_r2 || '|' || "
                         "score_round1 || '+' || score_round2 || '=' || score_total"),
              "9999,9999,9999,9999|99999+99999=199998");
    exec("UPDATE participants SET updated_at = '2020-01-01 00:00:00'");
    // Saving the same values again without `read` still counts as a write and renews updated_at.
    EXPECT_EQ(score(id, {9999, 9999, 9999, 9999, 99999, 99999}), ok("null"));
    EXPECT_NE(column(id, "updated_at"), "2020-01-01 00:00:00");
    EXPECT_EQ(score(id, {0, 0, 0, 0, 0, 0}), ok("null"));
    EXPECT_EQ(column(id, "score_total"), "0");
}

TEST_F(ParticipantsTest, OutOfRangeScoreIsRefusedWithoutWaitingForTheLock) {
    std::string id = add();
    // Kept in an optional so that the lock can be given back before the end of the test.
    std::optional<app_lib::Result<app_lib::db::connection::Database::Guard>> held(db().lock());
    ASSERT_TRUE(*held);
    // Runs on a thread of its own while this one holds the lock, so it can only answer if the
    // range is checked before the lock is taken.
    auto answer = std::async(std::launch::async, [&] { return score(id, {0, 0, 0, 0, 0, 100000}); });
    bool answered = answer.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
    // Released before get(): if the command did wait for the lock, get() would otherwise block for
    // good instead of letting the test fail.
    held.reset();
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer.get(), error("Invalid Gesamt R2 score: 100000 (must be 0-99999)"));
}

}  // namespace
}  // namespace velmora::test
