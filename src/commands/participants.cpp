#include "commands/participants.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#include "commands/arguments.hpp"
#include "commands/field_statements.hpp"
#include "commands/rows.hpp"
#include "models/ids.hpp"
#include "models/participant_table.hpp"

namespace app_lib::commands::participants {

namespace {

const std::string kParticipantSelect =
    "SELECT " + select_list(models::kParticipantRecordFields<std::string>, "p.") +
    " FROM participants p"
    " LEFT JOIN countries c ON p.country_id = c.id"
    " LEFT JOIN bow_classes bc ON p.bow_class_id = bc.id"
    " LEFT JOIN age_classes ac ON p.age_class_id = ac.id";

const std::string kByIdSql = kParticipantSelect + " WHERE p.id = ?1";
// The row id orders participants of the same name, so that a save, which moves
// a row within an index on the scores, never swaps two of them between reads:
// the pages follow this order with the keyboard.
const std::string kTournamentListSql = kParticipantSelect +
                                       " WHERE p.tournament_id = ?1 ORDER BY p.last_name, p.first_name, p.rowid";

// A piece of the same list: the first `limit` rows, or those after the place
// bound as ?3 to ?5, in the whole list's order, so that every piece goes on
// exactly where the one before it ended. The piece is chosen over the names
// alone, and only its rows are joined and read whole.
const std::string kListPieceSql = kParticipantSelect +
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
    kParticipantSelect + " WHERE p.tournament_id = ?1 ORDER BY p.rowid LIMIT ?2";
const std::string kStoredPieceAfterSql =
    kParticipantSelect + " WHERE p.tournament_id = ?1 AND p.rowid > ?5 ORDER BY p.rowid LIMIT ?2";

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

// Binds the form fields that `stored` accepts at `first_position` onwards, in
// the table's order, with the value rules applied. Texts are bound where they
// lie in `data`.
template <class Stored>
void bind_form(db::Statement& statement, int first_position, const models::ParticipantFormData& data, Stored stored) {
    int position = first_position;
    models::for_each_field(models::kParticipantFormFields, [&](const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        if (!stored(Field::value)) return;
        const auto& value = data.*Field::member;
        using enum models::FormValue;
        if constexpr (Field::value == gender) {
            statement.bind_borrowed(position, text_or_unknown(value));
        } else if constexpr (Field::value == amount) {
            statement.bind(position, value.value_or(0.0));
        } else if constexpr (Field::value == count) {
            statement.bind(position, clamp_count(value));
        } else if constexpr (Field::value == total) {
            statement.bind(position, clamp_score(value));
        } else if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, bool>) {
            statement.bind(position, value);
        } else {
            statement.bind_borrowed(position, value);
        }
        ++position;
    });
}

bool every_field(models::FormValue) { return true; }
// The update leaves the rounds as they are stored, so the form's total is
// not taken: the total is rebuilt from the stored rounds.
bool all_but_total(models::FormValue value) { return value != models::FormValue::total; }

// Whether two values are the same as a form shows them: a text left empty and
// one absent are the same, so a form read from either sends back the other.
std::string same(const std::string& left, const std::string& right, bool text) {
    if (text) return "IFNULL(" + left + ", '') = IFNULL(" + right + ", '')";
    return left + " IS " + right;
}

// One column of a write that names the value its caller read: the column
// takes the given value unless the caller left it as read, and then keeps
// what is stored, changed elsewhere or not; the write goes through only while
// every column it changes still holds what was read, or already what is given.
// So only a change of the same column elsewhere stops it, at any timing.
struct GuardedColumn {
    std::string value;
    std::string condition;
};

GuardedColumn guarded_column(const std::string& column, const std::string& given, const std::string& read,
                             bool text) {
    const std::string left_as_read = same(given, read, text);
    return {"CASE WHEN " + left_as_read + " THEN " + column + " ELSE " + given + " END",
            "(" + left_as_read + " OR " + same(column, read, text) + " OR " + same(column, given, text) + ")"};
}

std::string place(int position) { return "?" + std::to_string(position); }

// The columns of the form fields that `stored` accepts, bound from
// ?`first_position` on: as a column list with its list of places, as the
// assignments of an UPDATE, and as those of a guarded UPDATE with their
// conditions, whose values as read are bound `read_offset` places further on.
struct FormColumns {
    std::string names{};
    std::string places{};
    std::string assignments{};
    std::string guarded_assignments{};
    std::string guard{};
    int next_position = 0;
};

template <class Stored>
FormColumns form_columns(int first_position, Stored stored, int read_offset = 0) {
    FormColumns columns{.next_position = first_position};
    models::for_each_field(models::kParticipantFormFields, [&](const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        if (!stored(Field::value)) return;
        using Value = std::remove_cvref_t<decltype(std::declval<models::ParticipantFormData>().*Field::member)>;
        constexpr bool text = std::is_same_v<Value, std::string> || std::is_same_v<Value, std::optional<std::string>>;
        const std::string separator = columns.names.empty() ? "" : ", ";
        const std::string name(field.name);
        const std::string given = place(columns.next_position);
        const GuardedColumn guarded = guarded_column(name, given, place(columns.next_position + read_offset), text);
        ++columns.next_position;
        columns.names += separator + name;
        columns.places += separator + given;
        columns.assignments += separator + name + "=" + given;
        columns.guarded_assignments += separator + name + "=" + guarded.value;
        columns.guard += " AND " + guarded.condition;
    });
    return columns;
}

// ?1 the id, ?2 the tournament, the form fields, the two rounds, and the time
// that stands for both the creation and the change.
const FormColumns kInsertColumns = form_columns(3, every_field);
const int kInsertRounds = kInsertColumns.next_position;
const int kInsertTime = kInsertRounds + 2;
const std::string kInsertSql =
    "INSERT INTO participants (id, tournament_id, " + kInsertColumns.names +
    ", score_round1, score_round2, created_at, updated_at) VALUES (?1, ?2, " + kInsertColumns.places + ", ?" +
    std::to_string(kInsertRounds) + ", ?" + std::to_string(kInsertRounds + 1) + ", ?" + std::to_string(kInsertTime) +
    ", ?" + std::to_string(kInsertTime) + ")";

// The form fields, then the time of the change and the id.
const FormColumns kUpdateColumns = form_columns(1, all_but_total);
const int kUpdateTime = kUpdateColumns.next_position;
const std::string kUpdateSql = "UPDATE participants SET " + kUpdateColumns.assignments +
                               ", score_total = score_round1 + score_round2, updated_at=?" +
                               std::to_string(kUpdateTime) + " WHERE id=?" + std::to_string(kUpdateTime + 1);

// The same write naming the form as its caller read it, whose fields are
// bound after the id in the same order: a field changed elsewhere since is
// kept unless this form changes it too, and then nothing is written.
const int kUpdateRead = kUpdateTime + 2;
const FormColumns kGuardedUpdateColumns = form_columns(1, all_but_total, kUpdateRead - 1);
const std::string kGuardedUpdateSql = "UPDATE participants SET " + kGuardedUpdateColumns.guarded_assignments +
                                      ", score_total = score_round1 + score_round2, updated_at=" +
                                      place(kUpdateTime) + " WHERE id=" + place(kUpdateTime + 1) +
                                      kGuardedUpdateColumns.guard;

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

// The score write naming the six values its caller read: ?1 to ?6 the values
// in the command's order, ?7 to ?12 those read, ?13 the time, ?14 the id. The
// total is made of the rounds as this write leaves them.
constexpr int kScoreCount = models::kFieldCount<decltype(models::kScoreValueFields)>;
const std::string kGuardedScoreSql = [] {
    std::string assignments;
    std::string guard;
    std::vector<std::string> values;
    int position = 1;
    models::for_each_field(models::kScoreValueFields, [&](const auto& field) {
        const std::string name(field.name);
        const GuardedColumn guarded = guarded_column(name, place(position), place(position + kScoreCount), false);
        ++position;
        assignments += name + "=" + guarded.value + ", ";
        guard += " AND " + guarded.condition;
        values.push_back(guarded.value);
    });
    const int time = 2 * kScoreCount + 1;
    return "UPDATE participants SET " + assignments + "score_total=(" + values[4] + ") + (" + values[5] +
           "), updated_at=" + place(time) + " WHERE id=" + place(time + 1) + guard;
}();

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
    return read_fields<models::ParticipantFields<Text>>(columns, models::kParticipantRecordFields<Text>);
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

const std::string& participant_select() { return kParticipantSelect; }

const std::string& insert_sql() { return kInsertSql; }

Result<void> insert_participant(db::Statement& insert, std::string_view id, std::string_view tournament_id,
                                const models::ParticipantFormData& data, Rounds rounds, std::string_view now) {
    insert.reset();
    insert.bind(1, id).bind(2, tournament_id);
    bind_form(insert, 3, data, every_field);
    insert.bind(kInsertRounds, rounds.round1).bind(kInsertRounds + 1, rounds.round2).bind(kInsertTime, now);
    return insert.run();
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
    PASS_ON_FAILURE(insert_participant(*statement, id, tournament_id, data, Rounds{}, models::now_timestamp()));
    return load_participant(guard->connection(), id);
}

Result<models::Participant> update_participant(Database& db, std::string id, models::ParticipantFormData data,
                                               std::optional<models::ParticipantFormData> read) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    const auto& connection = guard->connection();
    auto statement = db::Statement::prepare(connection, read ? kGuardedUpdateSql : kUpdateSql);
    PASS_ON_FAILURE(statement);
    bind_form(*statement, 1, data, all_but_total);
    statement->bind(kUpdateTime, models::now_timestamp()).bind(kUpdateTime + 1, id);
    if (read) bind_form(*statement, kUpdateRead, *read, all_but_total);
    PASS_ON_FAILURE(statement->run());
    if (read && connection.changes() == 0) {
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
                                                        std::optional<models::ScoreValues> read) {
    // Checked before the lock, so a bad value never waits for another command.
    PASS_ON_FAILURE(check_score_ranges({{
        {"20er R1", count20s_r1, kCountLimit},
        {"18er R1", count18s_r1, kCountLimit},
        {"20er R2", count20s_r2, kCountLimit},
        {"18er R2", count18s_r2, kCountLimit},
        {"Gesamt R1", score_round1, kScoreLimit},
        {"Gesamt R2", score_round2, kScoreLimit},
    }}));
    const std::array given{count20s_r1, count18s_r1, count20s_r2, count18s_r2, score_round1, score_round2};
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    const auto& connection = guard->connection();
    auto statement = db::Statement::prepare(connection, read ? kGuardedScoreSql.c_str() : kScoreSql);
    PASS_ON_FAILURE(statement);
    for (int position = 1; const int32_t value : given) statement->bind(position++, value);
    if (!read) {
        statement->bind(7, score_round1 + score_round2).bind(8, models::now_timestamp()).bind(9, id);
        PASS_ON_FAILURE(run_on_participant(connection, *statement, id));
        return std::optional<models::Participant>();
    }
    int position = kScoreCount + 1;
    models::for_each_field(models::kScoreValueFields,
                           [&](const auto& field) { statement->bind(position++, (*read).*field.member); });
    statement->bind(position, models::now_timestamp()).bind(position + 1, id);
    // The caller that names what it read takes in the row as stored, with
    // what was changed elsewhere in the fields it left as read.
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
