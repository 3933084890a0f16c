/*
 * Checks how JSON text becomes typed records, and which exact error text comes back when it does
 * not. In the first two tests a table row passes through parse_arguments and one reader, is
 * flattened to a short string and is compared with the expected string. The last test has no
 * expected strings: it gives the same text to read_import_arguments and to a step-by-step decoding
 * of the parsed document, and requires the same answer from both. The tests share only constant
 * text and helper functions, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/arguments.hpp"
#include "models/input_records.hpp"

namespace velmora::test {
namespace {

using namespace app_lib::models;
using app_lib::Result;
using app_lib::commands::decode_argument;
using app_lib::commands::decode_value;
using app_lib::commands::ImportArguments;
using app_lib::commands::parse_arguments;
using app_lib::commands::read_import_arguments;

// Selects the reader that read() applies to a case. The record kinds go through read_form,
// ParticipantList through read_participant_list, and Int32 and Text through decode_value. A new
// enumerator needs its own case in read(), or its rows come back as "unreachable".
enum class Reader { AgeClass, BowClass, Country, Tournament, Participant, ParticipantList, Int32, Text };

// Only an absent value becomes "none"; an empty string that is present stays empty. That is how
// the tournament row with "currency":"" ends in a bare "|" while its null description shows as
// "none".
std::string optional_text(const std::optional<std::string>& value) { return value ? *value : "none"; }
std::string optional_number(const std::optional<int32_t>& value) {
    return value ? std::to_string(*value) : "none";
}

// A short text of the fields a case looks at, or "error: " and the reader's text.
template <class T, class Summary>
std::string outcome(Result<T> result, Summary summary) {
    // The summary is called only for a successful result, so the lambdas passed in can use the
    // record without checking it.
    if (!result) return "error: " + result.error();
    return summary(*result);
}

// Turns one input into one comparable line. Text that cannot be parsed gets the same "error: "
// prefix as a reader's failure, so a table row does not show which of the two stages refused it.
std::string read(Reader reader, const std::string& input) {
    auto parsed = parse_arguments("read", input);
    if (!parsed) return "error: " + parsed.error();
    const nlohmann::json& value = *parsed;
    // Shared by the age class and bow class cases, so both record types must bind to a const
    // ClassFormData&.
    auto class_summary = [](const ClassFormData& c) { return c.name + "|" + optional_number(c.sort_order); };
    switch (reader) {
        case Reader::AgeClass: return outcome(read_form<AgeClassFormData>(value), class_summary);
        case Reader::BowClass: return outcome(read_form<BowClassFormData>(value), class_summary);
        case Reader::Country:
            return outcome(read_form<CountryFormData>(value), [](const CountryFormData& c) {
                return c.name + "|" + c.abbreviation + "|" + optional_text(c.flag_code);
            });
        case Reader::Tournament:
            return outcome(read_form<TournamentFormData>(value), [](const TournamentFormData& t) {
                // The text holds only the name and the three optional members. A wrong location,
                // date, organizer, tournament_director or referee would therefore not show up in a
                // successful row.
                return t.name + "|" + optional_text(t.description) + "|" + optional_text(t.logo_path) + "|" +
                       optional_text(t.currency);
            });
        case Reader::Participant:
            return outcome(read_form<ParticipantFormData>(value), [](const ParticipantFormData& p) {
                // std::to_string writes a floating point amount with six decimals, hence 25 reads
                // as "25.000000". In the row given by position, the text picks up elements 1, 3,
                // 12, 14, 18 and 8 in that order: "Ann|Wald|paid|10.000000|4|female".
                return p.first_name + "|" + p.club + "|" + (p.is_paid ? "paid" : "unpaid") + "|" +
                       (p.paid_amount ? std::to_string(*p.paid_amount) : "none") + "|" +
                       optional_number(p.count_20s_r1) + "|" + optional_text(p.gender);
            });
        case Reader::ParticipantList:
            return outcome(read_participant_list(value), [](const std::vector<ParticipantFormData>& list) {
                // The count comes before the names so that an empty list still has a visible
                // result, "0:", and two equal records give "2:Ann;Ann;".
                std::string names;
                for (const auto& p : list) names += p.first_name + ";";
                return std::to_string(list.size()) + ":" + names;
            });
        case Reader::Int32:
            return outcome(decode_value<int32_t>(value), [](int32_t v) { return std::to_string(v); });
        case Reader::Text:
            return outcome(decode_value<std::string>(value), [](const std::string& v) { return v; });
    }
    // Every enumerator returns inside the switch, so this is reached only by a Reader value
    // without a case.
    return "unreachable";
}

// The seven required members of a participant, to build cases from.
const std::string kRequired =
    R"("first_name":"Ann","last_name":"Berg","club":"Wald","has_license":false,"is_guest":false,"is_active":true)";
// The shared text has no is_paid, so `more` has to bring it, as each caller does. `more` must not
// be empty either, because the comma before it would then leave invalid JSON; the row that tests a
// missing is_paid builds its braces by hand for that reason.
std::string participant(const std::string& more) { return "{" + kRequired + "," + more + "}"; }

// One table row: the reader to use, the raw JSON text, and the full line read() must return,
// including the "error: " prefix on failures.
struct Case {
    Reader reader;
    std::string input;
    std::string expected;
};

// An object may leave out an optional member, but an array must have every element: {"name":"U18"}
// is accepted and ["Compound"] is refused with length 1. Elements are checked before the length,
// so [5] complains about the integer and not about the missing second element. With first_name 5
// and club 7 both wrong, the error names 7, since "club" sorts first. For i32, -2147483648 passes,
// while -2147483649 and 2147483648 are one step outside the range.
TEST(ReadersTest, RecordsAreReadStrictlyByKindWithExactErrorTexts) {
    const std::vector<Case> cases = {
        // Classes by key.
        {Reader::AgeClass, R"({"name":"U18","sort_order":null})", "U18|none"},
        {Reader::AgeClass, R"({"name":"U18"})", "U18|none"},
        {Reader::AgeClass, R"({"name":"U18","sort_order":-1})", "U18|-1"},
        {Reader::AgeClass, R"({"name":"U18","sort_order":-2147483648})", "U18|-2147483648"},
        {Reader::AgeClass, R"({"name":"U18","sort_order":2.0})",
         "error: invalid type: floating point `2.0`, expected i32"},
        {Reader::AgeClass, R"({"name":"U18","sort_order":1e3})",
         "error: invalid type: floating point `1000.0`, expected i32"},
        {Reader::AgeClass, R"({"name":"U18","sort_order":3000000000})",
         "error: invalid value: integer `3000000000`, expected i32"},
        {Reader::AgeClass, R"({"name":"U18","sort_order":2147483648})",
         "error: invalid value: integer `2147483648`, expected i32"},
        {Reader::AgeClass, R"({"name":"U18","sort_order":-2147483649})",
         "error: invalid value: integer `-2147483649`, expected i32"},
        {Reader::AgeClass, R"({"name":"U18","sort_order":"3"})", "error: invalid type: string \"3\", expected i32"},
        {Reader::AgeClass, R"({"name":"U18","sort_order":true})", "error: invalid type: boolean `true`, expected i32"},
        {Reader::AgeClass, R"({"name":"U18","Name":"other","colour":[1,2]})", "U18|none"},
        {Reader::AgeClass, R"({"sort_order":1})", "error: missing field `name`"},
        {Reader::AgeClass, R"({"name":null})", "error: invalid type: null, expected a string"},
        // The parsed object keeps the last of two equal keys.
        {Reader::AgeClass, R"({"name":"first","name":"second"})", "second|none"},
        // Classes by position.
        {Reader::BowClass, R"(["Compound",3])", "Compound|3"},
        {Reader::BowClass, R"(["Compound",null])", "Compound|none"},
        {Reader::BowClass, R"(["Compound"])", "error: invalid length 1, expected struct BowClassFormData with 2 elements"},
        {Reader::BowClass, R"([])", "error: invalid length 0, expected struct BowClassFormData with 2 elements"},
        {Reader::BowClass, R"(["Compound",3,{}])", "error: invalid length 3, expected fewer elements in array"},
        {Reader::BowClass, R"([5])", "error: invalid type: integer `5`, expected a string"},
        // Other shapes.
        {Reader::AgeClass, "null", "error: invalid type: null, expected struct AgeClassFormData"},
        {Reader::BowClass, R"("U18")", "error: invalid type: string \"U18\", expected struct BowClassFormData"},
        {Reader::Country, "7", "error: invalid type: integer `7`, expected struct CountryFormData"},
        {Reader::Tournament, "null", "error: invalid type: null, expected struct TournamentFormData"},
        {Reader::Participant, "false", "error: invalid type: boolean `false`, expected struct ParticipantFormData"},
        // Countries and tournaments.
        {Reader::Country, R"(["Österreich","AUT","at"])", "Österreich|AUT|at"},
        {Reader::Country, R"({"name":"Österreich","abbreviation":"AUT"})", "Österreich|AUT|none"},
        {Reader::Tournament,
         R"({"name":"Cup","location":"Wald","date":"2025-05-01","organizer":"C","tournament_director":"D","referee":"R"})",
         "Cup|none|none|none"},
        {Reader::Tournament,
         R"({"name":"Cup","location":"Wald","date":"2025-05-01","organizer":"C","tournament_director":"D","referee":"R","currency":"","description":null})",
         "Cup|none|none|"},
        // Participants: members are looked at in byte order of their keys,
        // then the missing ones in declared order.
        {Reader::Participant, participant(R"("is_paid":false)"), "Ann|Wald|unpaid|none|none|none"},
        {Reader::Participant, "{" + kRequired + "}", "error: missing field `is_paid`"},
        {Reader::Participant, participant(R"("is_paid":1)"), "error: invalid type: integer `1`, expected a boolean"},
        {Reader::Participant, participant(R"("is_paid":"true")"),
         "error: invalid type: string \"true\", expected a boolean"},
        {Reader::Participant,
         R"({"last_name":"Berg","has_license":false,"is_guest":false,"is_active":true,"is_paid":true})",
         "error: missing field `first_name`"},
        {Reader::Participant,
         R"({"first_name":5,"last_name":"Berg","club":7,"has_license":false,"is_guest":false,"is_active":true,"is_paid":true})",
         "error: invalid type: integer `7`, expected a string"},
        {Reader::Participant,
         R"({"first_name":"Ann","last_name":"Berg","club":"","has_license":false,"is_guest":false,"is_active":true,"is_paid":true})",
         "Ann||paid|none|none|none"},
        {Reader::Participant,
         R"({"first_name":"Ann","last_name":"Berg","club":null,"has_license":false,"is_guest":false,"is_active":true,"is_paid":true})",
         "error: invalid type: null, expected a string"},
        {Reader::Participant, participant(R"("is_paid":true,"paid_amount":25)"), "Ann|Wald|paid|25.000000|none|none"},
        {Reader::Participant, participant(R"("is_paid":true,"paid_amount":12.5)"), "Ann|Wald|paid|12.500000|none|none"},
        {Reader::Participant, participant(R"("is_paid":true,"paid_amount":"25")"),
         "error: invalid type: string \"25\", expected f64"},
        {Reader::Participant, participant(R"("is_paid":true,"count_20s_r1":1.5)"),
         "error: invalid type: floating point `1.5`, expected i32"},
        {Reader::Participant, participant(R"("is_paid":true,"count_20s_r1":-3,"gender":"")"), "Ann|Wald|paid|none|-3|"},
        {Reader::Participant, participant(R"("is_paid":false,"score_round1":"x","id":[],"checked_in":{})"),
         "Ann|Wald|unpaid|none|none|none"},
        {Reader::Participant,
         R"(["Ann","Berg","Wald",null,null,null,null,"female",false,false,true,true,null,10,null,null,null,4,null,null,null,null])",
         "Ann|Wald|paid|10.000000|4|female"},
        {Reader::Participant, R"(["Ann","Berg","Wald",null,null,null,null,"female",false,false,true,true])",
         "error: invalid length 12, expected struct ParticipantFormData with 22 elements"},
        // Lists of participants.
        {Reader::ParticipantList, "[]", "0:"},
        {Reader::ParticipantList, "[" + participant(R"("is_paid":true)") + "," + participant(R"("is_paid":false)") + "]",
         "2:Ann;Ann;"},
        {Reader::ParticipantList, "{}", "error: invalid type: map, expected a sequence"},
        {Reader::ParticipantList,
         "[" + participant(R"("is_paid":true)") + "," + participant(R"("is_paid":true)") +
             R"(,{"first_name":"C","club":"","has_license":false,"is_guest":false,"is_active":true,"is_paid":true}])",
         "error: missing field `last_name`"},
        // Plain argument kinds.
        {Reader::Int32, "-5", "-5"},
        {Reader::Int32, "null", "error: invalid type: null, expected i32"},
        {Reader::Int32, R"("5")", "error: invalid type: string \"5\", expected i32"},
        {Reader::Int32, "[5]", "error: invalid type: sequence, expected i32"},
        {Reader::Int32, R"({"a":5})", "error: invalid type: map, expected i32"},
        {Reader::Text, R"("")", ""},
        {Reader::Text, "null", "error: invalid type: null, expected a string"},
    };
    for (const auto& c : cases) {
        // The input is added to the failure message because all rows share this line. EXPECT_EQ
        // lets the remaining rows run after a mismatch.
        EXPECT_EQ(read(c.reader, c.input), c.expected) << c.input;
    }
}

TEST(ReadersTest, ValuesAreDescribedAsTheSenderWroteThem) {
    // Each pair holds a JSON value and the middle part of its error; the loop adds "error: " in
    // front and ", expected i32" behind.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1e16", "invalid type: floating point `1e16`"},
        {"1e-7", "invalid type: floating point `1e-7`"},
        {"1.5e300", "invalid type: floating point `1.5e300`"},
        {"0.0001", "invalid type: floating point `0.0001`"},
        {"-0.0", "invalid type: floating point `-0.0`"},
        {"12.5", "invalid type: floating point `12.5`"},
        {"18446744073709551616", "invalid type: floating point `1.8446744073709552e19`"},
        {"18446744073709551615", "invalid value: integer `18446744073709551615`"},
        {"-9223372036854775808", "invalid value: integer `-9223372036854775808`"},
        {R"("a\"b\\c")", R"(invalid type: string "a\"b\\c")"},
        {R"("tab\tcr\rlf\nnul\u0000")", R"(invalid type: string "tab\tcr\rlf\nnul\0")"},
        {R"("bell\u0007 del\u007f")", R"(invalid type: string "bell\u{7} del\u{7f}")"},
        {R"("e\u0301 ü — ✓")", R"(invalid type: string "e\u{301} ü — ✓")"},
        {R"("zero\u200bwidth")", R"(invalid type: string "zero\u{200b}width")"},
    };
    for (const auto& [input, detail] : cases) {
        // The value is pasted unquoted into sort_order, so a string case has to carry its own JSON
        // quotes.
        EXPECT_EQ(read(Reader::AgeClass, R"({"name":"x","sort_order":)" + input + "}"),
                  "error: " + detail + ", expected i32")
            << input;
    }
}

// What an import's arguments come to when read as a whole document.
Result<ImportArguments> import_through_document(const std::string& text) {
    auto args = parse_arguments("import_participants", text);
    PASS_ON_FAILURE(args);
    // tournamentId is decoded before participants, which settles the error when both are bad,
    // whatever their order in the text. The case with participants [1] and tournamentId 7 depends
    // on this.
    auto id = decode_argument<std::string>(*args, "import_participants", "tournamentId");
    PASS_ON_FAILURE(id);
    auto list = decode_argument<std::vector<ParticipantFormData>>(*args, "import_participants", "participants");
    PASS_ON_FAILURE(list);
    return ImportArguments{*id, *list};
}

// The expected answer is computed by import_through_document, so a new case needs only its input.
// This proves that the two routes agree, not that a message has a particular wording; the tables
// above fix the wording.
TEST(ReadersTest, ImportArgumentsReadFromEventsAnswerWhatTheDocumentAnswers) {
    // The closing brace is left off so that a case can append members, including a second "club"
    // that overrides this one.
    const std::string keyed =
        R"({"first_name":"A","last_name":"B","club":"C","has_license":false,"is_guest":false,"is_active":true,)"
        R"("is_paid":false)";
    // Holds all 22 elements but no closing bracket. Cutting the last two characters, ",5", gives a
    // record of 21 elements, and appending ",6" gives one of 23.
    const std::string positional =
        R"(["A","B","C","c1",null,null,"g","male",true,false,true,false,null,12.5,null,null,"n",1,2,3,4,5)";
    // Wraps a participants value in otherwise valid arguments, with tournamentId first. Cases
    // about argument order, repeated arguments or other top-level shapes are written out in full
    // instead.
    auto call = [](const std::string& participants) {
        return R"({"tournamentId":"t1","participants":)" + participants + "}";
    };
    // Many cases put a problem where reading in text order could answer too early. A bad
    // participants value may be replaced by a later good one, and call("[1]") + " x" has a bad
    // element followed by a syntax error that makes the whole document unreadable.
    const std::vector<std::string> cases = {
        call("[" + keyed + "}," + positional + "]]"),
        call("[" + keyed + R"(,"notes":"x","paid_amount":7,"score_total":null,"other":{"a":[1,{"b":2}]}}])"),
        // a repeated key keeps its last value
        call("[" + keyed + R"(,"club":5,"club":"D"}])"),
        call("[" + keyed + R"(,"club":"D","club":5}])"),
        // several problems: the first in key order, not in text order
        call("[" + keyed + R"(,"phone":1,"last_name":2,"club":[]}])"),
        call("[" + keyed + R"(,"notes":{"x":1}}])"),
        call(R"([{"first_name":"A"}])"),
        call("[" + keyed + "}," + keyed + R"(,"score_total":2147483648}])"),
        call("[" + keyed + R"(,"count_20s_r1":18446744073709551616}])"),
        call("[" + positional.substr(0, positional.size() - 2) + "]]"),
        call("[" + positional + ",6]]"),
        call("[" + positional + ",[1],[2]]]"),
        call(R"([["A",["B"],"C"]])"),
        call("[[]]"),
        call("[]"),
        call(R"([1])"),
        call(R"(["x"])"),
        call("{}"),
        call(R"("list")"),
        call("null"),
        R"({"participants":[1],"tournamentId":"t1","participants":[]})",
        R"({"participants":[],"tournamentId":"t1","participants":[1]})",
        R"({"participants":[], "tournamentId":{"id":"t1"}})",
        R"({"participants":[1], "tournamentId":7})",
        R"({"tournamentId":[],"tournamentId":"t2","participants":[]})",
        R"({"tournamentId":"t1"})",
        R"({"participants":[]})",
        R"([{"tournamentId":"t1","participants":[]}])",
        "7",
        "",
        call("[1]") + " x",
        call("[" + keyed + R"(,"club":1e400}])"),
        call("[" + keyed + ",\"club\":\"\xff\"}]"),
        call(std::string(300, '[') + std::string(300, ']')),
    };
    for (const auto& text : cases) {
        auto direct = read_import_arguments("import_participants", text);
        auto expected = import_through_document(text);
        // Must be an ASSERT, because the branches below rely on both results having the same
        // state. The message is built only on a mismatch, when exactly one side has failed, so the
        // conditional picks the side that has an error to print.
        ASSERT_EQ(direct.ok(), expected.ok()) << text << "\n" << (direct ? expected.error() : direct.error());
        if (!expected) {
            EXPECT_EQ(direct.error(), expected.error()) << text;
        } else {
            EXPECT_EQ(direct->tournament_id, expected->tournament_id) << text;
            // Compares the whole lists with ==, so any member that the record's equality covers
            // counts here, unlike the selected fields in read(). A mismatch prints the input text,
            // not the differing records.
            EXPECT_TRUE(direct->participants == expected->participants) << text;
        }
    }
}

}  // namespace
}  // namespace velmora::test
