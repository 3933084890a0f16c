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

// The one column list and join of every participant query, in the order of
// the participant's table of fields; formed statements append their clause.
const std::string& participant_select();

Result<models::Participant> participant_from_row(db::Columns columns);
// "Query returned no rows" when the id names no participant.
Result<models::Participant> load_participant(const db::Connection& connection, std::string_view id);

// The value rules for what a form record stores: hit counts within 0..9999,
// a total within 0..99999 (absent values 0), and "unknown" for a missing or
// empty gender.
int32_t clamp_count(std::optional<int32_t> value);
int32_t clamp_score(std::optional<int32_t> value);
std::string_view text_or_unknown(const std::optional<std::string>& text);

// The round scores a new row starts with, beside the form's total: none for
// a participant entered in the form, who has not shot yet.
struct Rounds {
    int32_t round1 = 0;
    int32_t round2 = 0;
};

// The one INSERT of a participant, prepared once for any number of rows, and
// one row through it: every form field by the value rules above, the rounds,
// and `now` as its creation and change time. The texts are bound where they
// lie, so `data` must stay unchanged until the row is inserted.
const std::string& insert_sql();
Result<void> insert_participant(db::Statement& insert, std::string_view id, std::string_view tournament_id,
                                const models::ParticipantFormData& data, Rounds rounds, std::string_view now);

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
// With `read`, the form as the caller read it: a field this form leaves as
// read keeps what is stored, and the update is refused while a field it
// changes holds neither what was read nor what it gives, changed elsewhere
// since: "Participant changed since it was read: {id}".
Result<models::Participant> update_participant(Database& db, std::string id, models::ParticipantFormData data,
                                               std::optional<models::ParticipantFormData> read = std::nullopt);
Result<void> delete_participant(Database& db, std::string id);

Result<void> check_in_participant(Database& db, std::string id);
Result<void> check_out_participant(Database& db, std::string id);
Result<models::ParticipantStats> get_participant_stats(Database& db, std::string tournament_id);

// Answers null; with `read`, the six values as the caller read them, the row
// as stored, guarded field by field as update_participant is.
Result<std::optional<models::Participant>> update_score(Database& db, std::string id, int32_t count20s_r1,
                                                        int32_t count18s_r1, int32_t count20s_r2, int32_t count18s_r2,
                                                        int32_t score_round1, int32_t score_round2,
                                                        std::optional<models::ScoreValues> read = std::nullopt);

}  // namespace app_lib::commands::participants
