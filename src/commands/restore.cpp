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
    if (!tournament) return std::move(tournament).take_error();
    const std::string tournament_id = tournament->id;
    if (auto updated = tournaments::update_tournament(db, tournament_id,
                                                      {"Herbstturnier", "Talheim", "2026-10-03", std::nullopt, "BSV",
                                                       "Anna Berg", "Tom Weber", std::nullopt, std::nullopt});
        !updated) {
        return std::move(updated).take_error();
    }

    auto country = classifications::create_country(db, tournament_id, {"Österreich", "AUT", "at"});
    if (!country) return std::move(country).take_error();
    if (auto updated = classifications::update_country(db, country->id, {"Austria", "AT", std::nullopt}); !updated) {
        return std::move(updated).take_error();
    }
    auto bow_class = classifications::create_bow_class(db, tournament_id, {{"Recurve", 1}});
    if (!bow_class) return std::move(bow_class).take_error();
    if (auto updated = classifications::update_bow_class(db, bow_class->id, {{"Langbogen", std::nullopt}}); !updated) {
        return std::move(updated).take_error();
    }
    auto age_class = classifications::create_age_class(db, tournament_id, {{"Erwachsene", 2}});
    if (!age_class) return std::move(age_class).take_error();
    if (auto updated = classifications::update_age_class(db, age_class->id, {{"Jugend", std::nullopt}}); !updated) {
        return std::move(updated).take_error();
    }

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
    if (!participant) return std::move(participant).take_error();
    const std::string participant_id = participant->id;
    models::ParticipantFormData bare;
    bare.first_name = "Tom";
    bare.last_name = "Weber";
    bare.is_active = true;
    if (auto updated = participants::update_participant(db, participant_id, bare); !updated) {
        return std::move(updated).take_error();
    }
    if (auto checked_in = participants::check_in_participant(db, participant_id); !checked_in) return checked_in;
    if (auto checked_out = participants::check_out_participant(db, participant_id); !checked_out) return checked_out;
    if (auto scored = participants::update_score(db, participant_id, 4, 6, 3, 5, 276, 268); !scored) {
        return std::move(scored).take_error();
    }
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
        if (!guard) return std::move(guard).take_error();
        auto begun = db::Transaction::begin(guard->connection());
        if (!begun) return std::move(begun).take_error();
        transaction.emplace(std::move(*begun));
    }
    Result<void> written = write_each_kind(lent);
    transaction.reset();
    auto guard = lent.lock();
    if (!guard) return std::move(guard).take_error();
    staged = std::move(guard->connection());
    return written;
}

}  // namespace app_lib::commands::restore
