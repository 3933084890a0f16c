/*
 * Pins the exact JSON text that the record writers produce, along with the form of new ids and
 * time stamps. The record tests fill a struct, leave some members unset, hand it with a serialize
 * function to written() and compare bytes, so member order, nulls and number forms are part of
 * what is checked. Long texts are parsed back instead, and the kept texts are used directly,
 * without a record. The time zone test changes TZ for the whole process and has to put it back
 * before it ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/ids.hpp"
#include "models/json_text.hpp"
#include "models/records.hpp"

namespace velmora::test {
namespace {

using namespace app_lib::models;

// The writer gets an empty string to write into, so what comes back is the writer's own output and
// can be compared whole.
template <class Record, class Writer>
std::string written(const Record& record, Writer writer) {
    std::string out;
    writer(out, record);
    return out;
}

TEST(RecordsTest, TournamentIsWrittenInKeyOrderWithNullMembers) {
    // The name holds quotes, which must be escaped, and the location an umlaut, which must stay as
    // raw UTF-8. The unset description and logo_path still take their places as null, so a reader
    // finds the same members in every tournament.
    Tournament t{.id = "t1", .name = "Cup \"Wald\"", .location = "Graz/Süd", .date = "2025-05-01",
                 .organizer = "Club", .tournament_director = "Dir", .referee = "Ref", .currency = "EUR",
                 .is_active = true, .created_at = "2025-01-02 03:04:05", .updated_at = "2025-01-02 03:04:06"};
    EXPECT_EQ(written(t, serialize_tournament),
              R"({"id":"t1","name":"Cup \"Wald\"","location":"Graz/Süd","date":"2025-05-01","description":null,)"
              R"("organizer":"Club","tournament_director":"Dir","referee":"Ref","logo_path":null,"currency":"EUR",)"
              R"("is_active":true,"created_at":"2025-01-02 03:04:05","updated_at":"2025-01-02 03:04:06"})");
}

TEST(RecordsTest, CountryAndClassForms) {
    Country c{.id = "c1", .tournament_id = "t1", .name = "Österreich", .abbreviation = "AUT",
              .created_at = "a", .updated_at = "b"};
    EXPECT_EQ(written(c, serialize_country),
              R"({"id":"c1","tournament_id":"t1","name":"Österreich","abbreviation":"AUT","flag_code":null,)"
              R"("created_at":"a","updated_at":"b"})");
    c.flag_code = "at";
    EXPECT_NE(written(c, serialize_country).find(R"("flag_code":"at")"), std::string::npos);

    // A negative sort order checks that the sign survives.
    BowClass b{.id = "b1", .tournament_id = "t1", .name = "Compound", .sort_order = -1, .created_at = "a",
               .updated_at = "b"};
    EXPECT_EQ(written(b, serialize_class),
              R"({"id":"b1","tournament_id":"t1","name":"Compound","sort_order":-1,"created_at":"a","updated_at":"b"})");
}

TEST(RecordsTest, ParticipantWithoutReferencesHasEveryMemberInPlace) {
    // Unset references become null, but the club, set to an empty text, stays "". is_active is not
    // set here and is expected as true, so this also pins the struct's default. The five names at
    // the end belong to the referenced rows and are null because no reference is set.
    Participant p{.id = "p1", .tournament_id = "t1", .first_name = "Ann", .last_name = "Berg", .club = "",
                  .gender = "female", .is_paid = true, .paid_amount = 25, .count_20s_r1 = 1, .count_18s_r1 = 2,
                  .count_20s_r2 = 3, .count_18s_r2 = 4, .score_round1 = 300, .score_round2 = 310,
                  .score_total = 610, .created_at = "a", .updated_at = "b"};
    EXPECT_EQ(written(p, serialize_participant),
              R"({"id":"p1","tournament_id":"t1","first_name":"Ann","last_name":"Berg","club":"",)"
              R"("country_id":null,"bow_class_id":null,"age_class_id":null,"group_name":null,"gender":"female",)"
              R"("has_license":false,"is_guest":false,"is_active":true,"is_paid":true,"paid_date":null,)"
              R"("paid_amount":25.0,"email":null,"phone":null,"count_20s_r1":1,"count_18s_r1":2,)"
              R"("count_20s_r2":3,"count_18s_r2":4,"score_round1":300,"score_round2":310,"score_total":610,)"
              R"("notes":null,"checked_in":false,"checked_in_at":null,"created_at":"a","updated_at":"b",)"
              R"("country_name":null,"country_abbreviation":null,"country_flag_code":null,)"
              R"("bow_class_name":null,"age_class_name":null})");
}

TEST(RecordsTest, PaidAmountKeepsAFractionAndNonFiniteBecomesNull) {
    // Whole amounts keep a ".0", so 25 is written as 25.0 and still reads as a fraction type; 1e16
    // takes the exponent form without it. JSON has no infinity and no NaN, hence null for those.
    const std::vector<std::pair<double, std::string>> cases = {
        {25, "25.0"},
        {12.5, "12.5"},
        {0, "0.0"},
        {0.1, "0.1"},
        {-3, "-3.0"},
        {1e16, "1e16"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (const auto& [amount, text] : cases) {
        Participant p{.paid_amount = amount, .email = "a@b"};
        const std::string out = written(p, serialize_participant);
        // The email behind the amount is part of the searched text, so the number must end where
        // expected: without it, "12.5" would also be found in "12.55".
        EXPECT_NE(out.find(R"("paid_amount":)" + text + R"(,"email":"a@b")"), std::string::npos) << out;
    }
}

TEST(RecordsTest, TextIsEscapedOnlyWhereJsonNeedsIt) {
    // The control characters need an explicit length of 4, since the leading zero byte would
    // otherwise end the string at once. 0x1f is the last control character that JSON wants
    // escaped; 0x7f, the slash and multi-byte characters pass through unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"quote \" backslash \\ slash /", R"("quote \" backslash \\ slash /")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
        {"Ümlaut — ✓", R"("Ümlaut — ✓")"},
    };
    for (const auto& [text, json] : cases) {
        Country c{.name = text};
        const std::string out = written(c, serialize_country);
        EXPECT_NE(out.find(R"("name":)" + json + ","), std::string::npos) << out;
    }
    // Texts are tested for escapes several bytes at a time: one escape at
    // any place of a short text must still be found.
    for (size_t length = 1; length <= 20; ++length) {
        for (size_t at = 0; at < length; ++at) {
            // One special character goes through every position of every length from 1 to 20,
            // which makes 210 positions with three characters each. This covers matches at the
            // start, at the end and on both sides of a multi-byte step.
            for (char special : {'"', '\\', '\x1f'}) {
                std::string text(length, 'a');
                text[at] = special;
                std::string json = text;
                // The escape is longer than the character it replaces: a quote or backslash
                // becomes two characters and 0x1f becomes six. For length 3 and position 1, a"a is
                // expected as a\"a.
                json.replace(at, 1, special == '\x1f' ? "\\u001f" : std::string{'\\', special});
                Country c{.name = text};
                const std::string out = written(c, serialize_country);
                EXPECT_NE(out.find(R"("name":")" + json + R"(",)"), std::string::npos) << out;
            }
        }
    }
}

// Objects are put together in a buffer of about a kilobyte; texts that end
// at, cross or pass its end, with or without escapes, must keep their bytes
// and their place among the members.
TEST(RecordsTest, LongTextsKeepTheirPlaceAroundTheObjectsBuffer) {
    for (size_t length : {900, 990, 995, 1000, 1010, 1017, 1018, 1019, 1020, 1024, 1025, 2047, 5000}) {
        // The second tail grows from two bytes to four when escaped, so a text of 1018 letters
        // takes 1022 bytes and the escape itself falls close to the buffer's end.
        for (const std::string& tail : {std::string(), std::string("\"\n")}) {
            const std::string text = std::string(length, 'x') + tail;
            // The long text stands near the start, in the middle and near the end, with short
            // members between. A flush that drops or reorders bytes then shows in the neighbours
            // as well as in the text.
            Participant p{.id = "p1", .first_name = text, .last_name = "Berg", .score_total = 7, .notes = text,
                          .created_at = text, .updated_at = "b", .age_class_name = "U18"};
            // ordered_json keeps the members in the order they were written, which the check for
            // "id" as the first key depends on; plain json would sort them.
            const auto parsed = nlohmann::ordered_json::parse(written(p, serialize_participant));
            ASSERT_EQ(parsed.size(), 35u) << length;
            EXPECT_EQ(parsed.begin().key(), "id");
            EXPECT_EQ(parsed["first_name"], text) << length;
            EXPECT_EQ(parsed["last_name"], "Berg") << length;
            EXPECT_EQ(parsed["notes"], text) << length;
            EXPECT_EQ(parsed["score_total"], 7) << length;
            EXPECT_EQ(parsed["created_at"], text) << length;
            EXPECT_EQ(parsed["age_class_name"], "U18") << length;

            // A report entry's members are written ahead and put behind its
            // placement, the way the report command puts them together.
            std::string members;
            serialize_report_entry_members(members, ReportEntryView{.participant_id = "p1", .first_name = text,
                                                                    .club = text, .score_total = 9});
            std::string entry;
            // The JsonObject is a temporary that ends with this statement, and the parse that
            // follows needs the entry to be a complete object by then.
            JsonObject(entry).member("placement", 3).members(members);
            const auto read = nlohmann::ordered_json::parse(entry);
            // One placement plus the nineteen members that were written ahead.
            ASSERT_EQ(read.size(), 20u) << length;
            EXPECT_EQ(read.begin().key(), "placement");
            EXPECT_EQ(read["placement"], 3);
            EXPECT_EQ(read["first_name"], text) << length;
            EXPECT_EQ(read["club"], text) << length;
            EXPECT_EQ(read["score_total"], 9) << length;
            EXPECT_EQ(read["is_guest"], false) << length;
        }
    }
}

// A list written while another answer is still being written on the same
// thread must not share its text, and a kept text starts empty again.
TEST(RecordsTest, KeptTextsInUseAtOnceStayApart) {
    {
        // The answer stays open while the list is built, so both texts are in use at once. The
        // list's text is appended while the list still exists.
        KeptText answer;
        answer.text() += "{\"a\":";
        JsonListWriter list;
        write_string(list.next_element(), "x");
        write_string(list.next_element(), "y");
        answer.text() += list.finish().text;
        answer.text() += '}';
        EXPECT_EQ(answer.copy(), R"({"a":["x","y"]})");
    }
    {
        // The block above has ended and given its text back, so this one may get the same storage
        // but must not show the old content.
        KeptText next;
        EXPECT_EQ(next.copy(), "");
    }
    // A list handed out whole leaves the kept text empty for the next one.
    {
        JsonListWriter first;
        write_string(first.next_element(), "x");
        EXPECT_EQ(first.finish().text, R"(["x"])");
    }
    // A list without elements still gets both brackets.
    EXPECT_EQ(JsonListWriter().finish().text, "[]");
}

TEST(RecordsTest, StatsAndReportForms) {
    // The values are given by position and all differ, so two swapped members would change the
    // text.
    ParticipantStats s{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(written(s, serialize_participant_stats),
              R"({"total":1,"active":2,"inactive":3,"guests":4,"licensed":5,"paid":6,"unpaid":7,"checked_in":8})");

    ReportData empty{.tournament_name = "Cup", .tournament_location = "Wald", .tournament_date = "2025-05-01",
                     .tournament_organizer = "Club", .tournament_director = "Dir", .referee = "Ref",
                     .generated_at = "2025-05-01 10:00:00"};
    EXPECT_EQ(written(empty, serialize_report_data),
              R"({"tournament_name":"Cup","tournament_location":"Wald","tournament_date":"2025-05-01",)"
              R"("tournament_organizer":"Club","tournament_director":"Dir","referee":"Ref",)"
              R"("generated_at":"2025-05-01 10:00:00","total_participants":0,"groups":[]})");

    ReportEntry entry{.placement = 1, .participant_id = "p1", .first_name = "Ann", .last_name = "Berg",
                      .club = "Wald", .bow_class_name = "—", .age_class_name = "—", .score_total = 610,
                      .is_guest = true};
    ReportData report = empty;
    report.total_participants = 1;
    // The first group's label is "Unbekannt" while its entry has no gender, which is written as
    // null: label and stored value are independent. Unset country texts come out as "", but an
    // unset flag code as null. The second group shows that no entries means [] and not null.
    report.groups = {ReportGroup{.bow_class = "—", .age_class = "—", .gender = "Unbekannt", .entries = {entry}},
                     ReportGroup{.bow_class = "Recurve", .age_class = "U18", .gender = "Male"}};
    const std::string out = written(report, serialize_report_data);
    EXPECT_TRUE(out.ends_with(
        R"("total_participants":1,"groups":[{"bow_class":"—","age_class":"—","gender":"Unbekannt","entries":[)"
        R"({"placement":1,"participant_id":"p1","first_name":"Ann","last_name":"Berg","club":"Wald","gender":null,)"
        R"("country_name":"","country_abbreviation":"","country_flag_code":null,"bow_class_name":"—",)"
        R"("age_class_name":"—","count_20s_r1":0,"count_18s_r1":0,"count_20s_r2":0,"count_18s_r2":0,)"
        R"("score_round1":0,"score_round2":0,"score_total":610,"has_license":false,"is_guest":true}]},)"
        R"({"bow_class":"Recurve","age_class":"U18","gender":"Male","entries":[]}]})"))
        << out;
}

TEST(RecordsTest, IdsAreRandomVersionFourUuids) {
    // The fixed 4 is the UUID version digit and [89ab] the variant digit; upper-case hex digits
    // are not accepted.
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    const std::string first = new_id();
    const std::string second = new_id();
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_TRUE(std::regex_match(second, form)) << second;
    EXPECT_NE(first, second);
}

// The stamps must be UTC whatever the machine's zone, or rows written around
// a change of zone would sort out of time order.
TEST(RecordsTest, TimestampsAreUtcUnderAnyTimeZone) {
    const char* saved = std::getenv("TZ");
    // The value is copied before setenv, which may change or free the text that getenv pointed to.
    // Later, saved only tells whether TZ was set at all.
    const std::string previous = saved ? saved : "";
    // Nine hours ahead of UTC, written out so no zone database is needed.
    setenv("TZ", "JST-9", 1);
    // localtime_r need not read TZ again by itself, so the new zone is taken over here.
    tzset();

    using namespace std::chrono;
    // In the test's zone this moment is 17:05:09, so a local time would show at once. The 999
    // milliseconds are cut off, not rounded up to second 10.
    const sys_seconds morning = sys_days{year{2024} / 3 / 9} + hours{8} + minutes{5} + seconds{9};
    EXPECT_EQ(format_timestamp(morning + milliseconds{999}), "2024-03-09 08:05:09");
    EXPECT_EQ(format_timestamp(sys_days{year{2024} / 12 / 31} + hours{23} + minutes{59} + seconds{59}),
              "2024-12-31 23:59:59");

    // The clock may pass into the next second during the call, so the stamp may match the reading
    // before it or the one after.
    const auto before = system_clock::now();
    const std::string stamp = now_timestamp();
    const auto after = system_clock::now();
    EXPECT_TRUE(stamp == format_timestamp(before) || stamp == format_timestamp(after)) << stamp;
    std::tm local{};
    const std::time_t seconds_now = system_clock::to_time_t(after);
    localtime_r(&seconds_now, &local);
    // The hour stands at positions 11 and 12 of the stamp. Were the zone not in effect, both hours
    // would agree and the checks above would prove nothing about UTC.
    EXPECT_NE(local.tm_hour, std::stoi(stamp.substr(11, 2))) << "the zone must differ from UTC for this test";

    // An unset TZ and an empty one are different states, so each is restored as it was; later
    // tests in this process see the result.
    if (saved) {
        setenv("TZ", previous.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
}  // namespace velmora::test
