#include "commands/restore.hpp"

#include <optional>
#include <utility>

#include "commands/classifications.hpp"
#include "commands/participants.hpp"
#include "commands/settings.hpp"
#include "commands/tournaments.hpp"
#include "db/backup.hpp"

namespace app_lib::commands::restore {

namespace {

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
    return db::backup::restore_backup(db, std::move(path), try_program_writes);
}

Result<void> try_program_writes(db::Connection& staged) {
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
    Result<void> written = write_each_kind(lent);
    transaction.reset();
    auto guard = lent.lock();
    PASS_ON_FAILURE(guard);
    staged = std::move(guard->connection());
    return written;
}

}  // namespace app_lib::commands::restore
