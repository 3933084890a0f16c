/*
 * Runs the generate_report command on real rows and checks which participants it takes, how it
 * groups and ranks them, and the text it answers. SetUp fills one tournament before each test;
 * report() sends the command for a report type and summary() flattens the answer into one line, so
 * a test compares the whole grouping at once. The tie and empty report tests add tournaments of
 * their own. The expected lines depend on the names, scores and flags in SetUp, so a changed row
 * there changes several tests.
 */
#include <regex>

#include "sql_rows_fixture.hpp"

namespace velmora::test {
namespace {

// One tournament that holds every case of grouping and ranking at once:
// class names in byte order (capital, small letter, umlaut, missing), all
// four gender labels, an "unknown" group gathered from three stored genders,
// ties broken by the 20s and then the 18s sums, and the participants that
// each report type leaves out.
class ReportTest : public SqlRowsTest {
protected:
    // This override replaces the base set-up, so it has to call it first; the rows below are added
    // through the fixture.
    void SetUp() override {
        SqlRowsTest::SetUp();
        tournament_ = add_tournament("Herbstturnier");
        const std::string austria = add_country(tournament_, "\u00d6sterreich", "AT", "at");
        const std::string recurve = add_class("bow_classes", tournament_, "Recurve", 3);
        // The numbers passed here, 3, 1 and 0, run against the expected group order: groups go by
        // the bytes of the name, where "R" comes before "c" and both before the umlaut.
        const std::string compound = add_class("bow_classes", tournament_, "compound", 1);
        const std::string umlaut = add_class("bow_classes", tournament_, "\u00dcberbogen", 0);
        const std::string doomed = add_class("bow_classes", tournament_, "Temp");
        const std::string general = add_class("age_classes", tournament_, "Allgemein");

        // The counts are passed as both 20s and then both 18s, not round by round. The row's other
        // members keep their defaults, which put it among the active, paid archers who are no
        // guests.
        auto in = [&](const std::string& bow, std::string last_name, std::optional<std::string> gender, int round1,
                      int round2, int twenties_r1, int twenties_r2, int eighteens_r1, int eighteens_r2) {
            ParticipantRow row;
            row.last_name = std::move(last_name);
            row.country_id = austria;
            row.bow_class_id = bow;
            row.age_class_id = general;
            row.gender = std::move(gender);
            row.score_round1 = round1;
            row.score_round2 = round2;
            row.count_20s_r1 = twenties_r1;
            row.count_20s_r2 = twenties_r2;
            row.count_18s_r1 = eighteens_r1;
            row.count_18s_r2 = eighteens_r2;
            return row;
        };
        // Men of Recurve: equal totals ranked by the 20s sum (9 before 8,
        // whatever the single rounds), then by the 18s sum (7 before 6).
        add_participant(tournament_, in(recurve, "M1", "male", 150, 150, 4, 5, 3, 3));
        // With 310 points and no counted hits M2 still leads the group, as the total comes before
        // the counts.
        add_participant(tournament_, in(recurve, "M2", "male", 155, 155, 0, 0, 0, 0));
        add_participant(tournament_, in(recurve, "M3", "male", 150, 150, 5, 3, 9, 9));
        // M4 and M1 both have 300 points and nine 20s (9 + 0 and 4 + 5), so the 18s decide: 4 + 3
        // = 7 beats 3 + 3 = 6. M3 has only eight 20s, and its eighteen 18s don't help.
        add_participant(tournament_, in(recurve, "M4", "male", 150, 150, 9, 0, 4, 3));
        // Arrive as blocks null, "unknown", "x"; the full tie of U1 and U2
        // keeps that arrival order.
        add_participant(tournament_, in(recurve, "U1", std::nullopt, 150, 150, 5, 0, 5, 0));
        add_participant(tournament_, in(recurve, "U2", "unknown", 150, 150, 5, 0, 5, 0));
        // The "x" archers are added last but have 320 and 310 points against 300 for U1 and U2.
        // Merely joining the blocks would leave them at the end, so the merged group has to be
        // ranked as one.
        add_participant(tournament_, in(recurve, "U3", "x", 160, 160, 0, 0, 0, 0));
        add_participant(tournament_, in(recurve, "U4", "x", 155, 155, 0, 0, 0, 0));
        add_participant(tournament_, in(recurve, "D1", "diverse", 100, 100, 0, 0, 0, 0));
        add_participant(tournament_, in(recurve, "F1", "female", 100, 100, 0, 0, 0, 0));
        add_participant(tournament_, in(compound, "C1", "male", 100, 100, 0, 0, 0, 0));
        add_participant(tournament_, in(umlaut, "\u00dc1", "female", 100, 100, 0, 0, 0, 0));
        add_participant(tournament_, in(doomed, "N1", "male", 100, 100, 0, 0, 0, 0));
        // No country and no classes are set, while the gender keeps its default of male, so N2
        // forms the group with two dashes.
        ParticipantRow bare;
        bare.last_name = "N2";
        bare_ = add_participant(tournament_, bare);
        // This has to come after N1 was added, since N1 needs the class to exist. The delete
        // clears N1's bow class but leaves the age class, which sets N1 apart from N2.
        exec("DELETE FROM bow_classes WHERE name = 'Temp'");

        // Left out of "overall" and "winners"; G1 and G2 make the guests list.
        auto excluded = in(recurve, "G1", "male", 90, 90, 0, 0, 0, 0);
        excluded.is_guest = true;
        add_participant(tournament_, excluded);
        // The same row is changed step by step and added each time, so earlier changes carry over:
        // G2 is a guest who has not paid, and I2 is that plus inactive, which keeps I2 out of the
        // guests list too.
        excluded.last_name = "G2";
        excluded.gender = "female";
        excluded.is_paid = false;
        add_participant(tournament_, excluded);
        excluded.last_name = "I2";
        excluded.is_active = false;
        add_participant(tournament_, excluded);
        // A fresh row drops the guest flag, so being inactive is the only reason to leave I1 out.
        // With 400 points I1 would lead the men if the filter failed; P1 does the same for unpaid
        // archers.
        excluded = in(recurve, "I1", "male", 200, 200, 0, 0, 0, 0);
        excluded.is_active = false;
        add_participant(tournament_, excluded);
        excluded = in(recurve, "P1", "male", 200, 200, 0, 0, 0, 0);
        excluded.is_paid = false;
        add_participant(tournament_, excluded);
    }

    // Both values are pasted into the JSON as they are, so they must hold no quotes or
    // backslashes.
    CommandAnswer report(const std::string& tournament_id, const std::string& type) {
        return call("generate_report", R"({"tournamentId":")" + tournament_id + R"(","reportType":")" + type + R"("})");
    }

    // "bow/age/label: name#placement,..." per group, groups joined by " | ",
    // then the total.
    std::string summary(const std::string& type) {
        auto answer = report(tournament_, type);
        // ASSERT cannot be used in a function that returns a value, so a failed command becomes
        // text and shows up in the caller's comparison.
        if (!answer.ok) return "error " + answer.text;
        auto data = nlohmann::json::parse(answer.text);
        std::string text;
        for (const auto& group : data["groups"]) {
            if (!text.empty()) text += " | ";
            text += group["bow_class"].get<std::string>() + "/" + group["age_class"].get<std::string>() + "/" +
                    group["gender"].get<std::string>() + ":";
            for (const auto& entry : group["entries"]) {
                text += " " + entry["last_name"].get<std::string>() + "#" + std::to_string(entry["placement"].get<int>());
            }
        }
        return text + " = " + std::to_string(data["total_participants"].get<int>());
    }

    std::string tournament_;
    std::string bare_;
};

TEST_F(ReportTest, OverallGroupsInByteOrderAndRanksByTotalThenTwentiesThenEighteens) {
    // The men's label stands between "Divers" and "Unbekannt" because groups within a class are
    // sorted by label. The dash groups come last, as the dash's first byte is higher than that of
    // every class name here. The 14 counts all listed entries.
    EXPECT_EQ(summary("overall"),
              "Recurve/Allgemein/Divers: D1#1"
              " | Recurve/Allgemein/M\u00e4nnlich: M2#1 M4#2 M1#3 M3#4"
              " | Recurve/Allgemein/Unbekannt: U3#1 U4#2 U1#3 U2#4"
              " | Recurve/Allgemein/Weiblich: F1#1"
              " | compound/Allgemein/M\u00e4nnlich: C1#1"
              " | \u00dcberbogen/Allgemein/Weiblich: \u00dc1#1"
              " | \u2014/Allgemein/M\u00e4nnlich: N1#1"
              " | \u2014/\u2014/M\u00e4nnlich: N2#1 = 14");
}

TEST_F(ReportTest, WinnersKeepThreePerGroupAndCountOnlyThose) {
    // M3 and U2, each fourth in its group, fall away, and the total drops from 14 to 12: it counts
    // the entries kept, not the archers considered.
    EXPECT_EQ(summary("winners"),
              "Recurve/Allgemein/Divers: D1#1"
              " | Recurve/Allgemein/M\u00e4nnlich: M2#1 M4#2 M1#3"
              " | Recurve/Allgemein/Unbekannt: U3#1 U4#2 U1#3"
              " | Recurve/Allgemein/Weiblich: F1#1"
              " | compound/Allgemein/M\u00e4nnlich: C1#1"
              " | \u00dcberbogen/Allgemein/Weiblich: \u00dc1#1"
              " | \u2014/Allgemein/M\u00e4nnlich: N1#1"
              " | \u2014/\u2014/M\u00e4nnlich: N2#1 = 12");
}

// A save rewrites a row's scores and so its place in the score index, which
// must not move it among archers it ties with: full ties stand by name, then
// by row id, on every read, and the winners' cut takes the same three.
TEST_F(ReportTest, FullTiesStandByNameThenRowIdBeforeAndAfterASave) {
    // A tournament of its own gives a report with a single group, which clubs() reads as
    // groups[0].
    const std::string cup = add_tournament("Cup");
    const std::string bow = add_class("bow_classes", cup, "Langbogen");
    const std::string age = add_class("age_classes", cup, "Allgemein");
    std::vector<std::string> ids;
    // All four get the same scores. The two Hubers share the first name as well, so only the row
    // id parts them, and the club is there to tell them apart in the output.
    for (const auto& [last, club] : std::vector<std::pair<std::string, std::string>>{
             {"Zeller", "Z"}, {"Huber", "first"}, {"Adler", "A"}, {"Huber", "second"}}) {
        ParticipantRow row;
        row.last_name = last;
        row.first_name = "Franz";
        row.club = club;
        row.bow_class_id = bow;
        row.age_class_id = age;
        row.score_round1 = 150;
        row.score_round2 = 150;
        row.count_20s_r1 = 4;
        row.count_18s_r1 = 2;
        ids.push_back(add_participant(cup, row));
    }
    const auto clubs = [&](const std::string& type) {
        auto answer = report(cup, type);
        if (!answer.ok) return "error " + answer.text;
        const auto data = nlohmann::json::parse(answer.text);
        std::string text;
        for (const auto& entry : data["groups"][0]["entries"]) {
            text += entry["club"].get<std::string>() + "#" + std::to_string(entry["placement"].get<int>()) + " ";
        }
        return text;
    };
    // Each pass reads first and then saves Zeller or the first Huber with unchanged scores, so the
    // second pass checks the order after the first save and the read behind the loop checks it
    // after the second.
    for (const std::string& id : {ids[0], ids[1]}) {
        EXPECT_EQ(clubs("overall"), "A#1 first#2 second#3 Z#4 ");
        EXPECT_EQ(clubs("winners"), "A#1 first#2 second#3 ");
        ASSERT_TRUE(call("update_score", R"({"id":")" + id +
                                             R"(","count20sR1":4,"count18sR1":2,"count20sR2":0,"count18sR2":0,)"
                                             R"("scoreRound1":150,"scoreRound2":150})")
                        .ok);
    }
    EXPECT_EQ(clubs("overall"), "A#1 first#2 second#3 Z#4 ");
}

TEST_F(ReportTest, GuestsListsActiveGuestsPaidOrNot) {
    // G2 has not paid and is listed all the same; the inactive guest I2 is not.
    EXPECT_EQ(summary("guests"), "Recurve/Allgemein/M\u00e4nnlich: G1#1 | Recurve/Allgemein/Weiblich: G2#1 = 2");
}

TEST_F(ReportTest, LabelsFollowTheStoredLanguageGermanOnlyForExactlyDe) {
    // Groups are sorted by the label shown, so the language changes their order: women come before
    // men here, while in German "Weiblich" comes last.
    const std::string english_recurve =
        "Recurve/Allgemein/Diverse: D1#1 | Recurve/Allgemein/Female: F1#1"
        " | Recurve/Allgemein/Male: M2#1 M4#2 M1#3 M3#4 | Recurve/Allgemein/Unknown: U3#1 U4#2 U1#3 U2#4";
    // "DE" and "de " are neither folded nor trimmed, so both give English labels.
    for (const std::string language : {"en", "DE", "de "}) {
        exec("UPDATE settings SET value = '" + language + "' WHERE key = 'language'");
        EXPECT_EQ(summary("overall").substr(0, english_recurve.size()), english_recurve) << language;
    }
    exec("DELETE FROM settings WHERE key = 'language'");
    // The expected text is 30 bytes long. The English label would differ at byte 25, with
    // "Diverse" in place of "Divers:", so a missing setting is shown to mean German.
    EXPECT_EQ(summary("overall").substr(0, 30), "Recurve/Allgemein/Divers: D1#1");
}

TEST_F(ReportTest, AnEntryCarriesEmptyCountryTextsAndDashesForMissingClasses) {
    std::string other = add_tournament("Leer");
    auto answer = report(other, "overall");
    ASSERT_TRUE(answer.ok) << answer.text;
    // The time of the report changes from run to run, so it is replaced by a fixed letter. A stamp
    // of another form would not match, stay in the text and fail the comparison.
    std::string text = std::regex_replace(answer.text, std::regex(R"("generated_at":"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d")"),
                                          R"("generated_at":"T")");
    EXPECT_EQ(text,
              R"({"tournament_name":"Leer","tournament_location":"Wald","tournament_date":"2025-05-01",)"
              R"("tournament_organizer":"Org","tournament_director":"Director","referee":"Referee",)"
              R"("generated_at":"T","total_participants":0,"groups":[]})");

    const std::string dash = "\u2014";
    // N2's group sorts last, so its text ends the whole answer; the closing brackets end the
    // entry, the entries, the group, the groups and the report in turn.
    const std::string last_group =
        R"({"bow_class":")" + dash + R"(","age_class":")" + dash + "\",\"gender\":\"M\u00e4nnlich\",\"entries\":[" +
        R"({"placement":1,"participant_id":")" + bare_ +
        R"(","first_name":"Ann","last_name":"N2","club":"Club","gender":"male","country_name":"",)" +
        R"("country_abbreviation":"","country_flag_code":null,"bow_class_name":")" + dash +
        R"(","age_class_name":")" + dash +
        R"(","count_20s_r1":0,"count_18s_r1":0,"count_20s_r2":0,"count_18s_r2":0,"score_round1":0,)" +
        R"("score_round2":0,"score_total":0,"has_license":false,"is_guest":false}]}]})";
    auto full = report(tournament_, "overall");
    ASSERT_TRUE(full.ok) << full.text;
    // Were the answer shorter, the unsigned subtraction below would wrap around and substr would
    // throw, so the test stops here instead.
    ASSERT_GE(full.text.size(), last_group.size());
    EXPECT_EQ(full.text.substr(full.text.size() - last_group.size()), last_group);
}

TEST_F(ReportTest, TheTournamentIsReadBeforeTheTypeIsChecked) {
    struct Case {
        std::string tournament;
        std::string type;
        CommandAnswer expected;
    };
    // The unknown type "nonsense" with a missing tournament gives the tournament's error, which
    // shows the order of the two checks. Types are compared exactly: a capital letter, a trailing
    // space or an empty text is unknown and is repeated unchanged in the message.
    const std::vector<Case> cases = {
        {"no-such-tournament", "overall", error("Query returned no rows")},
        {"no-such-tournament", "nonsense", error("Query returned no rows")},
        {tournament_, "Overall", error("Unknown report type: Overall")},
        {tournament_, "overall ", error("Unknown report type: overall ")},
        {tournament_, "", error("Unknown report type: ")},
    };
    for (const auto& c : cases) EXPECT_EQ(report(c.tournament, c.type), c.expected) << c.type;
}

}  // namespace
}  // namespace velmora::test
