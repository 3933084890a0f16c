#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fixture.hpp"

namespace velmora::test {

// A database with helpers that create tournaments, classes, countries and
// participants through the commands themselves and hand back their ids.
class TournamentTest : public DatabaseTest {
protected:
    using json = nlohmann::json;

    // The command's JSON value; fails the test when the command fails.
    json value(std::string_view name, const json& args = json::object()) {
        auto answer = call(name, args.dump());
        EXPECT_TRUE(answer.ok) << name << ": " << answer.text;
        return answer.ok ? json::parse(answer.text) : json();
    }

    std::string make_tournament(const std::string& name = "Herbstturnier") {
        return value("create_tournament", {{"data", tournament_form(name)}})["id"];
    }

    static json tournament_form(const std::string& name) {
        return {{"name", name},       {"location", "Wald"},           {"date", "2024-09-14"},
                {"organizer", "BSC"}, {"tournament_director", "Ute"}, {"referee", "Jan"}};
    }

    std::string make_country(const std::string& tournament, const std::string& name) {
        return value("create_country", {{"tournamentId", tournament},
                                        {"data", {{"name", name}, {"abbreviation", name.substr(0, 3)}}}})["id"];
    }

    // `kind` is "bow_class" or "age_class".
    std::string make_class(const std::string& kind, const std::string& tournament, const std::string& name,
                           int sort_order = 0) {
        return value("create_" + kind,
                     {{"tournamentId", tournament}, {"data", {{"name", name}, {"sort_order", sort_order}}}})["id"];
    }

    // A minimal valid participant form; `fields` adds to or overrides it.
    static json participant_form(const json& fields = json::object()) {
        json form = {{"first_name", "Anna"}, {"last_name", "Berg"}, {"club", "BSC"},   {"has_license", false},
                     {"is_guest", false},    {"is_active", true},   {"is_paid", false}};
        form.update(fields);
        return form;
    }

    json make_participant(const std::string& tournament, const json& fields = json::object()) {
        return value("create_participant", {{"tournamentId", tournament}, {"data", participant_form(fields)}});
    }
};

}  // namespace velmora::test
