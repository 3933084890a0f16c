#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "models/input_records.hpp"
#include "models/json_text.hpp"
#include "models/records.hpp"
#include "result.hpp"

namespace app_lib::commands::participants {

using db::connection::Database;

// The one column list and join of every participant query, in the order
// participant_from_row reads it; formed statements append their clause.
inline constexpr std::string_view kParticipantSelect =
    "\n"
    "    SELECT p.id, p.tournament_id, p.first_name, p.last_name, p.club,\n"
    "           p.country_id, p.bow_class_id, p.age_class_id, p.group_name, p.gender,\n"
    "           p.has_license, p.is_guest, p.is_active, p.is_paid,\n"
    "           p.paid_date, p.paid_amount, p.email, p.phone,\n"
    "           p.count_20s_r1, p.count_18s_r1, p.count_20s_r2, p.count_18s_r2,\n"
    "           p.score_round1, p.score_round2, p.score_total,\n"
    "           p.notes, p.checked_in, p.checked_in_at, p.created_at, p.updated_at,\n"
    "           c.name as country_name,\n"
    "           c.abbreviation as country_abbreviation,\n"
    "           c.flag_code as country_flag_code,\n"
    "           bc.name as bow_class_name, ac.name as age_class_name\n"
    "    FROM participants p\n"
    "    LEFT JOIN countries c ON p.country_id = c.id\n"
    "    LEFT JOIN bow_classes bc ON p.bow_class_id = bc.id\n"
    "    LEFT JOIN age_classes ac ON p.age_class_id = ac.id";

Result<models::Participant> participant_from_row(db::Columns columns);
// "Query returned no rows" when the id names no participant.
Result<models::Participant> load_participant(const db::Connection& connection, std::string_view id);

// The value rules for what a form record stores: hit counts within 0..9999,
// a total within 0..99999 (absent values 0), and "unknown" for a missing or
// empty gender.
int32_t clamp_count(std::optional<int32_t> value);
int32_t clamp_score(std::optional<int32_t> value);
std::string_view text_or_unknown(const std::optional<std::string>& text);

// Binds the 21 form fields that every participant write stores, first_name
// through count_18s_r2 in table order, at `first_position` onwards, with the
// value rules above applied. The texts are bound where they lie, so `data`
// must stay unchanged until the statement has run.
void bind_form_fields(db::Statement& statement, int first_position, const models::ParticipantFormData& data);

Result<models::Participant> get_participant(Database& db, std::string id);
// The tournament's participants as a JSON list of participant records: all of
// them, or the piece of at most `limit` that follows the participant `after`
// (from the start without it), so that a long list can be read in several
// answers. The order is the list's, by name, unless `order` is "stored": the
// order the participants were stored in, in which each piece of a long list
// costs only its own rows.
Result<models::JsonText> get_participants(Database& db, std::string tournament_id, std::optional<std::string> after,
                                          std::optional<int32_t> limit, std::optional<std::string> order);
Result<std::vector<std::string>> get_distinct_clubs(Database& db, std::string tournament_id);

Result<models::Participant> create_participant(Database& db, std::string tournament_id,
                                               models::ParticipantFormData data);
// With `expected_updated_at`, the update is refused while the row holds another
// `updated_at`: "Participant changed since it was read: {id}".
Result<models::Participant> update_participant(Database& db, std::string id, models::ParticipantFormData data,
                                               std::optional<std::string> expected_updated_at = std::nullopt);
Result<void> delete_participant(Database& db, std::string id);

Result<void> check_in_participant(Database& db, std::string id);
Result<void> check_out_participant(Database& db, std::string id);
Result<models::ParticipantStats> get_participant_stats(Database& db, std::string tournament_id);

// Answers null; with `expected_updated_at`, the row as stored, and the same
// refusal as update_participant while the row holds another `updated_at`.
Result<std::optional<models::Participant>> update_score(Database& db, std::string id, int32_t count20s_r1,
                                                        int32_t count18s_r1, int32_t count20s_r2, int32_t count18s_r2,
                                                        int32_t score_round1, int32_t score_round2,
                                                        std::optional<std::string> expected_updated_at = std::nullopt);

}  // namespace app_lib::commands::participants
