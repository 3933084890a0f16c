/*
 * Inserts test rows with plain SQL and gives tests short ways to read them back. Each add_ helper
 * creates an id, passes its values to run() and returns the id, which later calls use as a
 * reference, so a tournament comes before its countries, classes and participants. run() binds
 * values as text or NULL, and the SQL casts numbers back to integers. run() and in_transaction()
 * take the database lock for the length of the call.
 */
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "models/ids.hpp"

namespace velmora::test {

// One participant row as the tests arrange it; unset references stay NULL.
struct ParticipantRow {
    std::string first_name = "Ann";
    std::string last_name = "Archer";
    std::string club = "Club";
    std::optional<std::string> country_id;
    std::optional<std::string> bow_class_id;
    std::optional<std::string> age_class_id;
    // Set by default, unlike the references above; assign nullopt to store NULL.
    std::optional<std::string> gender = std::string("male");
    bool is_guest = false;
    bool is_active = true;
    bool is_paid = true;
    bool has_license = false;
    // Counts and scores are stored as given and neither is worked out from the other, so a test
    // that needs them to agree must set both.
    int count_20s_r1 = 0;
    int count_18s_r1 = 0;
    int count_20s_r2 = 0;
    int count_18s_r2 = 0;
    int score_round1 = 0;
    int score_round2 = 0;
};

// Tournaments, countries, classes and participants written with plain SQL, so
// the tests of import, reports, backup and demo data do not lean on the
// bodies of the other commands.
class SqlRowsTest : public DatabaseTest {
protected:
    // The id comes back even if the insert failed: the ASSERT in run() marks the test as failed
    // but leaves only run().
    std::string add_tournament(const std::string& name = "Cup") {
        std::string id = app_lib::models::new_id();
        run("INSERT INTO tournaments (id, name, location, date, organizer, tournament_director, referee)"
            " VALUES (?1, ?2, 'Wald', '2025-05-01', 'Org', 'Director', 'Referee')",
            {id, name});
        return id;
    }

    std::string add_country(const std::string& tournament_id, const std::string& name, const std::string& abbreviation,
                            std::optional<std::string> flag_code = std::nullopt) {
        std::string id = app_lib::models::new_id();
        run("INSERT INTO countries (id, tournament_id, name, abbreviation, flag_code) VALUES (?1, ?2, ?3, ?4, ?5)",
            {id, tournament_id, name, abbreviation, flag_code});
        return id;
    }

    // `table` is "bow_classes" or "age_classes".
    std::string add_class(const std::string& table, const std::string& tournament_id, const std::string& name,
                          int sort_order = 0) {
        std::string id = app_lib::models::new_id();
        // A table name cannot be a bound parameter, so it is joined into the SQL text; pass only
        // the two fixed names.
        run("INSERT INTO " + table + " (id, tournament_id, name, sort_order) VALUES (?1, ?2, ?3, CAST(?4 AS INTEGER))",
            {id, tournament_id, name, std::to_string(sort_order)});
        return id;
    }

    std::string add_participant(const std::string& tournament_id, const ParticipantRow& row) {
        std::string id = app_lib::models::new_id();
        // Flags pass through here too: a bool converts to int, so true is bound as "1" and false
        // as "0".
        auto number = [](int value) { return std::optional<std::string>(std::to_string(value)); };
        // Nineteen values fill twenty columns, because ?18 and ?19 are used again for score_total:
        // rounds of 100 and 120 store 220. The value list must keep the order of the numbers.
        run("INSERT INTO participants (id, tournament_id, first_name, last_name, club, country_id, bow_class_id,"
            " age_class_id, gender, is_guest, is_active, is_paid, has_license, count_20s_r1, count_18s_r1,"
            " count_20s_r2, count_18s_r2, score_round1, score_round2, score_total)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, CAST(?10 AS INTEGER), CAST(?11 AS INTEGER),"
            " CAST(?12 AS INTEGER), CAST(?13 AS INTEGER), CAST(?14 AS INTEGER), CAST(?15 AS INTEGER),"
            " CAST(?16 AS INTEGER), CAST(?17 AS INTEGER), CAST(?18 AS INTEGER), CAST(?19 AS INTEGER),"
            " CAST(?18 AS INTEGER) + CAST(?19 AS INTEGER))",
            {id, tournament_id, row.first_name, row.last_name, row.club, row.country_id, row.bow_class_id,
             row.age_class_id, row.gender, number(row.is_guest), number(row.is_active), number(row.is_paid),
             number(row.has_license), number(row.count_20s_r1), number(row.count_18s_r1), number(row.count_20s_r2),
             number(row.count_18s_r2), number(row.score_round1), number(row.score_round2)});
        return id;
    }

    // Runs one statement with text values bound in order (nullopt as NULL).
    void run(const std::string& sql, const std::vector<std::optional<std::string>>& values) {
        // Declared before the statement, so the statement is destroyed first, while the lock is
        // still held.
        auto guard = db().lock();
        ASSERT_TRUE(guard) << guard.error();
        auto statement = app_lib::db::Statement::prepare(guard->connection(), sql);
        ASSERT_TRUE(statement) << sql << ": " << statement.error();
        // SQLite numbers parameters from 1, hence i + 1. A failed bind is not checked here; it
        // surfaces in the result of run().
        for (size_t i = 0; i < values.size(); ++i) statement->bind(static_cast<int>(i + 1), values[i]);
        auto done = statement->run();
        ASSERT_TRUE(done) << sql << ": " << done.error();
    }

    // The rows of a one-column query on one line, joined by "|".
    std::string column(const std::string& sql) {
        std::string text = query(sql);
        // Dropping the last newline first avoids a trailing bar: "Live\nOnly live\n" becomes
        // "Live|Only live". No rows give an empty string.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        std::replace(text.begin(), text.end(), '\n', '|');
        return text;
    }

    bool in_transaction() {
        auto guard = db().lock();
        // SQLite turns autocommit off while a transaction is open. A failed lock also gives false.
        return guard && !sqlite3_get_autocommit(guard->connection().get());
    }
};

}  // namespace velmora::test
