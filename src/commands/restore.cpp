#include "commands/restore.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "commands/classifications.hpp"
#include "commands/participants.hpp"
#include "commands/settings.hpp"
#include "commands/tournaments.hpp"
#include "db/backup.hpp"

namespace app_lib::commands::restore {

namespace {

// The boot reads every settings row; a store of seven short texts that holds
// far more than this is not one the program wrote, and would slow every start.
constexpr int64_t kMostSettingsRows = 1000;
constexpr int64_t kMostSettingsBytes = int64_t{1} << 20;
constexpr std::string_view kSettingsSize =
    "SELECT COUNT(*), TOTAL(length(CAST(key AS BLOB)) + length(CAST(value AS BLOB))) FROM settings";
// Participants are read in pieces of this many, as the pages read them.
constexpr int32_t kParticipantPiece = 500;

Result<void> check_settings_size(Database& db) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto statement = db::Statement::prepare(guard->connection(), kSettingsSize);
    PASS_ON_FAILURE(statement);
    PASS_ON_FAILURE(statement->first_row());
    const int64_t rows = sqlite3_column_int64(statement->get(), 0);
    const double bytes = sqlite3_column_double(statement->get(), 1);
    if (rows > kMostSettingsRows) {
        return fail("the settings hold " + std::to_string(rows) + " rows, more than " +
                    std::to_string(kMostSettingsRows));
    }
    if (bytes > static_cast<double>(kMostSettingsBytes)) {
        return fail("the settings hold more than " + std::to_string(kMostSettingsBytes) + " bytes of text");
    }
    return {};
}

// Every participant of the tournament through the list's own reader, piece
// by piece, so a long list costs no more memory than a page's read.
Result<void> read_participants(Database& db, const std::string& tournament_id) {
    std::optional<std::string> after;
    for (;;) {
        auto piece = participants::get_participants(db, tournament_id, after, kParticipantPiece, "stored");
        PASS_ON_FAILURE(piece);
        const auto rows = nlohmann::json::parse(piece->text, nullptr, false);
        if (!rows.is_array() || rows.empty()) return {};
        after = rows.back().value("id", std::string());
        if (rows.size() < static_cast<size_t>(kParticipantPiece)) return {};
    }
}

// What the pages read of the file, through the commands that read it for
// them: a value of a type or range they refuse fails here instead of on
// every later start of a page.
Result<void> read_each_kind(Database& db) {
    PASS_ON_FAILURE(check_settings_size(db));
    PASS_ON_FAILURE(settings::get_all_settings(db));
    PASS_ON_FAILURE(tournaments::get_active_tournament(db));
    auto all = tournaments::get_tournaments(db);
    PASS_ON_FAILURE(all);
    for (const auto& tournament : *all) {
        PASS_ON_FAILURE(classifications::get_countries(db, tournament.id));
        PASS_ON_FAILURE(classifications::get_bow_classes(db, tournament.id));
        PASS_ON_FAILURE(classifications::get_age_classes(db, tournament.id));
        PASS_ON_FAILURE(participants::get_participant_stats(db, tournament.id));
        PASS_ON_FAILURE(participants::get_distinct_clubs(db, tournament.id));
        PASS_ON_FAILURE(read_participants(db, tournament.id));
    }
    return {};
}

// Every kind of write once, first with each optional field filled, then with
// each left out as the pages leave out an empty one: a file must take both.
Result<void> write_each_kind(Database& db) {
    auto tournament = tournaments::create_tournament(
        db, {"Frühjahrsturnier", "Musterstadt", "2026-05-01", "Zwei Runden", "BSV Musterstadt", "Anna Berg",
             "Tom Weber", "logo.png", "EUR"});
    PASS_ON_FAILURE(tournament);
    const std::string tournament_id = tournament->id;
    PASS_ON_FAILURE(tournaments::update_tournament(db, tournament_id,
                                                   {"Herbstturnier", "Talheim", "2026-10-03", std::nullopt, "BSV",
                                                    "Anna Berg", "Tom Weber", std::nullopt, std::nullopt}));

    auto country = classifications::create_country(db, tournament_id, {"Österreich", "AUT", "at"});
    PASS_ON_FAILURE(country);
    PASS_ON_FAILURE(classifications::update_country(db, country->id, {"Austria", "AT", std::nullopt}));
    auto bow_class = classifications::create_bow_class(db, tournament_id, {{"Recurve", 1}});
    PASS_ON_FAILURE(bow_class);
    PASS_ON_FAILURE(classifications::update_bow_class(db, bow_class->id, {{"Langbogen", std::nullopt}}));
    auto age_class = classifications::create_age_class(db, tournament_id, {{"Erwachsene", 2}});
    PASS_ON_FAILURE(age_class);
    PASS_ON_FAILURE(classifications::update_age_class(db, age_class->id, {{"Jugend", std::nullopt}}));

    models::ParticipantFormData filled{
        .first_name = "Anna",
        .last_name = "Berg",
        .club = "BSV Musterstadt",
        .country_id = country->id,
        .bow_class_id = bow_class->id,
        .age_class_id = age_class->id,
        .group_name = "A",
        .gender = "female",
        .has_license = true,
        .is_guest = false,
        .is_active = true,
        .is_paid = true,
        .paid_date = "2026-04-20",
        .paid_amount = 15.0,
        .email = "anna@example.org",
        .phone = "0123 456789",
        .notes = "Startgruppe 1",
        .count_20s_r1 = 3,
        .count_18s_r1 = 5,
        .count_20s_r2 = 2,
        .count_18s_r2 = 6,
        .score_total = 540,
    };
    auto participant = participants::create_participant(db, tournament_id, filled);
    PASS_ON_FAILURE(participant);
    const std::string participant_id = participant->id;
    models::ParticipantFormData bare;
    bare.first_name = "Tom";
    bare.last_name = "Weber";
    bare.is_active = true;
    PASS_ON_FAILURE(participants::update_participant(db, participant_id, bare));
    PASS_ON_FAILURE(participants::check_in_participant(db, participant_id));
    PASS_ON_FAILURE(participants::check_out_participant(db, participant_id));
    PASS_ON_FAILURE(participants::update_score(db, participant_id, 4, 6, 3, 5, 276, 268));
    return settings::set_setting(db, "theme", "dark");
}

}  // namespace

Result<void> restore_backup(Database& db, std::string path) {
    return db::backup::restore_backup(db, std::move(path), try_program_use);
}

Result<void> try_program_use(db::Connection& staged) {
    // The bodies take the one lock of a Database, so the copy is lent to one
    // of its own while they run.
    Database lent(std::move(staged));
    std::optional<db::Transaction> transaction;
    {
        auto guard = lent.lock();
        PASS_ON_FAILURE(guard);
        auto begun = db::Transaction::begin(guard->connection());
        PASS_ON_FAILURE(begun);
        transaction.emplace(std::move(*begun));
    }
    Result<void> used = read_each_kind(lent);
    if (used) used = write_each_kind(lent);
    transaction.reset();
    auto guard = lent.lock();
    PASS_ON_FAILURE(guard);
    staged = std::move(guard->connection());
    return used;
}

}  // namespace app_lib::commands::restore
