#include "commands/participants.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "commands/arguments.hpp"
#include "commands/rows.hpp"
#include "models/ids.hpp"

namespace app_lib::commands::participants {

namespace {

const std::string kByIdSql = std::string(kParticipantSelect) + " WHERE p.id = ?1";
// The row id orders participants of the same name, so that a save, which moves
// a row within an index on the scores, never swaps two of them between reads:
// the pages follow this order with the keyboard.
const std::string kTournamentListSql = std::string(kParticipantSelect) +
                                       " WHERE p.tournament_id = ?1 ORDER BY p.last_name, p.first_name, p.rowid";

// A piece of the same list: the first `limit` rows, or those after the place
// bound as ?3 to ?5, in the whole list's order, so that every piece goes on
// exactly where the one before it ended. The piece is chosen over the names
// alone, and only its rows are joined and read whole.
const std::string kListPieceSql = std::string(kParticipantSelect) +
                                  " WHERE p.rowid IN (SELECT rowid FROM participants WHERE tournament_id = ?1"
                                  " AND (?5 IS NULL OR (last_name, first_name, rowid) > (?3, ?4, ?5))"
                                  " ORDER BY last_name, first_name, rowid LIMIT ?2)"
                                  " ORDER BY p.last_name, p.first_name, p.rowid";
// Pieces in the order the participants were stored, taken along the
// tournament's index from the row after the place bound as ?5: a piece costs
// what it returns however long the list is, whereas a piece by name is found
// among all of the tournament's rows. The whole list is read in these pieces
// and put in its order by name where they are joined; that order keeps
// participants of the same name in this one, which is the row id's.
const std::string kStoredFirstPieceSql =
    std::string(kParticipantSelect) + " WHERE p.tournament_id = ?1 ORDER BY p.rowid LIMIT ?2";
const std::string kStoredPieceAfterSql =
    std::string(kParticipantSelect) + " WHERE p.tournament_id = ?1 AND p.rowid > ?5 ORDER BY p.rowid LIMIT ?2";

// The statements of each order: for the list's first piece and a piece after
// a place, and for the whole list where it has one of its own (else it is a
// first piece without a limit).
struct ListOrder {
    std::string_view name;
    const std::string& first;
    const std::string& after;
    const std::string* whole;
};
const ListOrder kListOrders[] = {
    {"name", kListPieceSql, kListPieceSql, &kTournamentListSql},
    {"stored", kStoredFirstPieceSql, kStoredPieceAfterSql, nullptr},
};

constexpr const char* kListPlaceSql =
    "SELECT last_name, first_name, rowid FROM participants WHERE id = ?1 AND tournament_id = ?2";

constexpr const char* kClubListSql =
    "SELECT DISTINCT club FROM participants WHERE tournament_id = ?1 AND club != '' ORDER BY club";

constexpr const char* kInsertSql =
    "INSERT INTO participants (id, tournament_id, first_name, last_name, club,\n"
    "         country_id, bow_class_id, age_class_id, group_name, gender, has_license, is_guest,\n"
    "         is_active, is_paid, paid_date, paid_amount, email, phone, notes,\n"
    "         count_20s_r1, count_18s_r1, count_20s_r2, count_18s_r2,\n"
    "         score_round1, score_round2, score_total, created_at, updated_at)\n"
    "         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, "
    "?21, ?22, ?23, 0, 0, ?24, ?25, ?25)";

// The form carries no round scores, so the total is rebuilt from the stored ones.
constexpr const char* kUpdateSql =
    "UPDATE participants SET first_name=?1, last_name=?2, club=?3, country_id=?4,\n"
    "         bow_class_id=?5, age_class_id=?6, group_name=?7, gender=?8, has_license=?9,\n"
    "         is_guest=?10, is_active=?11, is_paid=?12, paid_date=?13, paid_amount=?14,\n"
    "         email=?15, phone=?16, notes=?17,\n"
    "         count_20s_r1=?18, count_18s_r1=?19, count_20s_r2=?20, count_18s_r2=?21,\n"
    "         score_total = score_round1 + score_round2,\n"
    "         updated_at=?22\n"
    "         WHERE id=?23";

// A write that names the `updated_at` its caller read goes through only while
// the row still holds it, so a second window never stores over what another
// one stored meanwhile.
const std::string kUpdateUnchangedSql = std::string(kUpdateSql) + " AND updated_at=?24";

constexpr const char* kDeleteSql = "DELETE FROM participants WHERE id = ?1";

constexpr const char* kCheckInSql =
    "UPDATE participants SET checked_in = 1, checked_in_at = ?1, updated_at = ?1 WHERE id = ?2";
constexpr const char* kCheckOutSql =
    "UPDATE participants SET checked_in = 0, checked_in_at = NULL, updated_at = ?1 WHERE id = ?2";

constexpr const char* kStatsSql =
    "\n"
    "          SELECT\n"
    "               COUNT(*) as total,\n"
    "               SUM(CASE WHEN is_active = 1 THEN 1 ELSE 0 END) as active,\n"
    "               SUM(CASE WHEN is_active = 0 THEN 1 ELSE 0 END) as inactive,\n"
    "               SUM(CASE WHEN is_guest = 1 THEN 1 ELSE 0 END) as guests,\n"
    "               SUM(CASE WHEN has_license = 1 THEN 1 ELSE 0 END) as licensed,\n"
    "               SUM(CASE WHEN is_paid = 1 THEN 1 ELSE 0 END) as paid,\n"
    "               SUM(CASE WHEN is_paid = 0 THEN 1 ELSE 0 END) as unpaid,\n"
    "               SUM(CASE WHEN checked_in = 1 THEN 1 ELSE 0 END) as checked_in\n"
    "          FROM participants WHERE tournament_id = ?1";

constexpr const char* kScoreSql =
    "UPDATE participants SET count_20s_r1=?1, count_18s_r1=?2, count_20s_r2=?3, count_18s_r2=?4,\n"
    "         score_round1=?5, score_round2=?6, score_total=?7, updated_at=?8\n"
    "         WHERE id=?9";

const std::string kScoreUnchangedSql = std::string(kScoreSql) + " AND updated_at=?10";

constexpr int32_t kCountLimit = 9999;
constexpr int32_t kScoreLimit = 99999;

Error not_found(std::string_view id) { return fail("Participant not found: " + std::string(id)); }

int32_t clamp(std::optional<int32_t> value, int32_t limit) {
    if (!value || *value <= 0) return 0;
    return *value >= limit ? limit : *value;
}

// The one reading of the participant columns, into either kind of record.
template <class Text>
Result<models::ParticipantFields<Text>> read_participant(db::Columns columns) {
    const auto text = [&](int column) { return Text(columns.text_view(column)); };
    const auto optional_text = [&](int column) -> std::optional<Text> {
        auto value = columns.optional_text_view(column);
        if (!value) return std::nullopt;
        return Text(*value);
    };
    models::ParticipantFields<Text> participant{
        .id = text(0),
        .tournament_id = text(1),
        .first_name = text(2),
        .last_name = text(3),
        .club = text(4),
        .country_id = optional_text(5),
        .bow_class_id = optional_text(6),
        .age_class_id = optional_text(7),
        .group_name = optional_text(8),
        .gender = optional_text(9),
        .has_license = columns.int32(10) != 0,
        .is_guest = columns.int32(11) != 0,
        .is_active = columns.int32(12) != 0,
        .is_paid = columns.int32(13) != 0,
        .paid_date = optional_text(14),
        .paid_amount = columns.real(15),
        .email = optional_text(16),
        .phone = optional_text(17),
        .count_20s_r1 = columns.int32(18),
        .count_18s_r1 = columns.int32(19),
        .count_20s_r2 = columns.int32(20),
        .count_18s_r2 = columns.int32(21),
        .score_round1 = columns.int32(22),
        .score_round2 = columns.int32(23),
        .score_total = columns.int32(24),
        .notes = optional_text(25),
        .checked_in = columns.int32(26) != 0,
        .checked_in_at = optional_text(27),
        .created_at = text(28),
        .updated_at = text(29),
        .country_name = optional_text(30),
        .country_abbreviation = optional_text(31),
        .country_flag_code = optional_text(32),
        .bow_class_name = optional_text(33),
        .age_class_name = optional_text(34),
    };
    PASS_ON_FAILURE(columns.status());
    return participant;
}

// Nothing found is a value here, so get_participant can answer with its own text.
Result<std::optional<models::Participant>> find_participant(const db::Connection& connection, std::string_view id) {
    auto statement = db::Statement::prepare(connection, kByIdSql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, id);
    auto row = statement->step();
    PASS_ON_FAILURE(row);
    if (!*row) return std::optional<models::Participant>();
    auto participant = participant_from_row(statement->columns());
    PASS_ON_FAILURE(participant);
    return std::optional<models::Participant>(std::move(*participant));
}

// A guarded write that changed nothing was refused when the row is still
// there, so it was changed since the caller read it; one that is gone is left
// to the command's own answer for an unknown id.
Result<void> refuse_if_changed(const db::Connection& connection, std::string_view id) {
    auto found = find_participant(connection, id);
    PASS_ON_FAILURE(found);
    if (*found) return fail("Participant changed since it was read: " + std::string(id));
    return {};
}

// The switches and the delete report an id that names no participant by the
// row count of their one statement.
Result<void> run_on_participant(const db::Connection& connection, db::Statement& statement, std::string_view id) {
    PASS_ON_FAILURE(statement.run());
    if (connection.changes() == 0) return not_found(id);
    return {};
}

Result<void> switch_check_in(Database& db, const char* sql, const std::string& id) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto statement = db::Statement::prepare(guard->connection(), sql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, models::now_timestamp()).bind(2, id);
    return run_on_participant(guard->connection(), *statement, id);
}

struct ScoreCheck {
    const char* label;
    int32_t value;
    int32_t limit;
};

// The labels stay German: they name the columns of the printed score sheet.
Result<void> check_score_ranges(const std::array<ScoreCheck, 6>& checks) {
    for (const ScoreCheck& check : checks) {
        if (static_cast<uint32_t>(check.value) > static_cast<uint32_t>(check.limit)) {
            return fail("Invalid " + std::string(check.label) + " score: " + std::to_string(check.value) +
                        " (must be 0-" + std::to_string(check.limit) + ")");
        }
    }
    return {};
}

}  // namespace

int32_t clamp_count(std::optional<int32_t> value) { return clamp(value, kCountLimit); }
int32_t clamp_score(std::optional<int32_t> value) { return clamp(value, kScoreLimit); }

std::string_view text_or_unknown(const std::optional<std::string>& text) {
    return text && !text->empty() ? std::string_view(*text) : std::string_view("unknown");
}

void bind_form_fields(db::Statement& statement, int first_position, const models::ParticipantFormData& data) {
    statement.bind_borrowed(first_position, data.first_name)
        .bind_borrowed(first_position + 1, data.last_name)
        .bind_borrowed(first_position + 2, data.club)
        .bind_borrowed(first_position + 3, data.country_id)
        .bind_borrowed(first_position + 4, data.bow_class_id)
        .bind_borrowed(first_position + 5, data.age_class_id)
        .bind_borrowed(first_position + 6, data.group_name)
        .bind_borrowed(first_position + 7, text_or_unknown(data.gender))
        .bind(first_position + 8, data.has_license)
        .bind(first_position + 9, data.is_guest)
        .bind(first_position + 10, data.is_active)
        .bind(first_position + 11, data.is_paid)
        .bind_borrowed(first_position + 12, data.paid_date)
        .bind(first_position + 13, data.paid_amount.value_or(0.0))
        .bind_borrowed(first_position + 14, data.email)
        .bind_borrowed(first_position + 15, data.phone)
        .bind_borrowed(first_position + 16, data.notes)
        .bind(first_position + 17, clamp_count(data.count_20s_r1))
        .bind(first_position + 18, clamp_count(data.count_18s_r1))
        .bind(first_position + 19, clamp_count(data.count_20s_r2))
        .bind(first_position + 20, clamp_count(data.count_18s_r2));
}

Result<models::Participant> participant_from_row(db::Columns columns) {
    return read_participant<std::string>(columns);
}

Result<models::Participant> load_participant(const db::Connection& connection, std::string_view id) {
    auto found = find_participant(connection, id);
    PASS_ON_FAILURE(found);
    if (!*found) return fail("Query returned no rows");
    return std::move(**found);
}

Result<models::Participant> get_participant(Database& db, std::string id) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto found = find_participant(guard->connection(), id);
    PASS_ON_FAILURE(found);
    if (!*found) return not_found(id);
    return std::move(**found);
}

namespace {

struct ListPlace {
    std::string last_name;
    std::string first_name;
    int64_t row = 0;
};

// Where the participant `after` stands in the tournament's list. One that is
// gone (or of another tournament) is an error, not the list's end: a read in
// pieces then fails instead of missing the rest without a sign.
Result<ListPlace> list_place(const db::Connection& connection, const std::string& tournament_id,
                             const std::string& after) {
    auto statement = db::Statement::prepare(connection, kListPlaceSql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, after).bind(2, tournament_id);
    auto row = statement->step();
    PASS_ON_FAILURE(row);
    if (!*row) return not_found(after);
    auto columns = statement->columns();
    ListPlace place{columns.text(0), columns.text(1), columns.int64(2)};
    PASS_ON_FAILURE(columns.status());
    return place;
}

}  // namespace

Result<models::JsonText> get_participants(Database& db, std::string tournament_id, std::optional<std::string> after,
                                          std::optional<int32_t> limit, std::optional<std::string> order) {
    if (limit && *limit < 1) return invalid_argument("get_participants", "limit", "must be at least 1");
    const auto* list_order = std::ranges::find(kListOrders, order.value_or("name"), &ListOrder::name);
    if (list_order == std::end(kListOrders)) {
        return invalid_argument("get_participants", "order", "must be \"name\" or \"stored\"");
    }
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    const auto& connection = guard->connection();
    const std::string* whole = !after && !limit ? list_order->whole : nullptr;
    auto statement =
        db::Statement::prepare(connection, whole ? *whole : after ? list_order->after : list_order->first);
    PASS_ON_FAILURE(statement);
    statement->bind(1, tournament_id);
    // A negative limit is none; an unbound place is NULL, the list's start.
    if (!whole) statement->bind(2, limit.value_or(-1));
    if (after) {
        auto place = list_place(connection, tournament_id, *after);
        PASS_ON_FAILURE(place);
        statement->bind(3, place->last_name).bind(4, place->first_name).bind(5, place->row);
    }
    return write_rows(*statement, read_participant<std::string_view>, models::serialize_participant_view);
}

Result<std::vector<std::string>> get_distinct_clubs(Database& db, std::string tournament_id) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto statement = db::Statement::prepare(guard->connection(), kClubListSql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, tournament_id);
    return read_rows<std::string>(*statement, [](db::Columns columns) -> Result<std::string> {
        std::string club = columns.text(0);
        PASS_ON_FAILURE(columns.status());
        return club;
    });
}

Result<models::Participant> create_participant(Database& db, std::string tournament_id,
                                               models::ParticipantFormData data) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    const std::string id = models::new_id();
    auto statement = db::Statement::prepare(guard->connection(), kInsertSql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, id).bind(2, tournament_id);
    bind_form_fields(*statement, 3, data);
    statement->bind(24, clamp_score(data.score_total)).bind(25, models::now_timestamp());
    PASS_ON_FAILURE(statement->run());
    return load_participant(guard->connection(), id);
}

Result<models::Participant> update_participant(Database& db, std::string id, models::ParticipantFormData data,
                                               std::optional<std::string> expected_updated_at) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    const auto& connection = guard->connection();
    auto statement = db::Statement::prepare(connection, expected_updated_at ? kUpdateUnchangedSql.c_str() : kUpdateSql);
    PASS_ON_FAILURE(statement);
    bind_form_fields(*statement, 1, data);
    statement->bind(22, models::now_timestamp()).bind(23, id);
    if (expected_updated_at) statement->bind(24, *expected_updated_at);
    PASS_ON_FAILURE(statement->run());
    if (expected_updated_at && connection.changes() == 0) {
        PASS_ON_FAILURE(refuse_if_changed(connection, id));
    }
    return load_participant(connection, id);
}

Result<void> delete_participant(Database& db, std::string id) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto statement = db::Statement::prepare(guard->connection(), kDeleteSql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, id);
    return run_on_participant(guard->connection(), *statement, id);
}

Result<void> check_in_participant(Database& db, std::string id) { return switch_check_in(db, kCheckInSql, id); }

Result<void> check_out_participant(Database& db, std::string id) { return switch_check_in(db, kCheckOutSql, id); }

Result<models::ParticipantStats> get_participant_stats(Database& db, std::string tournament_id) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto statement = db::Statement::prepare(guard->connection(), kStatsSql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, tournament_id);
    PASS_ON_FAILURE(statement->first_row());
    auto columns = statement->columns();
    models::ParticipantStats stats{.total = columns.int32(0)};
    // Over no rows the sums are NULL; over any rows they are numbers.
    if (stats.total != 0) {
        stats.active = columns.int32(1);
        stats.inactive = columns.int32(2);
        stats.guests = columns.int32(3);
        stats.licensed = columns.int32(4);
        stats.paid = columns.int32(5);
        stats.unpaid = columns.int32(6);
        stats.checked_in = columns.int32(7);
    }
    PASS_ON_FAILURE(columns.status());
    return stats;
}

Result<std::optional<models::Participant>> update_score(Database& db, std::string id, int32_t count20s_r1,
                                                        int32_t count18s_r1, int32_t count20s_r2, int32_t count18s_r2,
                                                        int32_t score_round1, int32_t score_round2,
                                                        std::optional<std::string> expected_updated_at) {
    // Checked before the lock, so a bad value never waits for another command.
    PASS_ON_FAILURE(check_score_ranges({{
        {"20er R1", count20s_r1, kCountLimit},
        {"18er R1", count18s_r1, kCountLimit},
        {"20er R2", count20s_r2, kCountLimit},
        {"18er R2", count18s_r2, kCountLimit},
        {"Gesamt R1", score_round1, kScoreLimit},
        {"Gesamt R2", score_round2, kScoreLimit},
    }}));
    const int32_t total = score_round1 + score_round2;
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    const auto& connection = guard->connection();
    auto statement = db::Statement::prepare(connection, expected_updated_at ? kScoreUnchangedSql.c_str() : kScoreSql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, count20s_r1)
        .bind(2, count18s_r1)
        .bind(3, count20s_r2)
        .bind(4, count18s_r2)
        .bind(5, score_round1)
        .bind(6, score_round2)
        .bind(7, total)
        .bind(8, models::now_timestamp())
        .bind(9, id);
    if (!expected_updated_at) {
        PASS_ON_FAILURE(run_on_participant(connection, *statement, id));
        return std::optional<models::Participant>();
    }
    // The caller that names what it read takes in the row as stored, its new
    // `updated_at` included, instead of reading the list again.
    statement->bind(10, *expected_updated_at);
    PASS_ON_FAILURE(statement->run());
    if (connection.changes() == 0) {
        PASS_ON_FAILURE(refuse_if_changed(connection, id));
        return not_found(id);
    }
    auto stored = load_participant(connection, id);
    PASS_ON_FAILURE(stored);
    return std::optional<models::Participant>(std::move(*stored));
}

}  // namespace app_lib::commands::participants
