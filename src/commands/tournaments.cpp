#include "commands/tournaments.hpp"

#include <utility>

#include "commands/rows.hpp"
#include "models/ids.hpp"

namespace app_lib::commands::tournaments {

namespace {

const std::string kListSql = std::string(kTournamentSelect) + " ORDER BY created_at DESC";
const std::string kByIdSql = std::string(kTournamentSelect) + " WHERE id = ?1";
const std::string kActiveSql = std::string(kTournamentSelect) + " WHERE is_active = 1 LIMIT 1";

constexpr const char* kInsertSql =
    "INSERT INTO tournaments (id, name, location, date, description, organizer,\n"
    "         tournament_director, referee, logo_path, currency, is_active, created_at, updated_at)\n"
    "         VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 0, ?11, ?11)";

constexpr const char* kUpdateSql =
    "UPDATE tournaments SET name=?1, location=?2, date=?3, description=?4,\n"
    "         organizer=?5, tournament_director=?6, referee=?7, logo_path=?8, currency=?9, updated_at=?10\n"
    "         WHERE id=?11";

constexpr const char* kIsActiveSql = "SELECT is_active FROM tournaments WHERE id = ?1";
constexpr const char* kDeleteSql = "DELETE FROM tournaments WHERE id = ?1";
constexpr const char* kClearActiveSql = "UPDATE tournaments SET is_active = 0";
constexpr const char* kMarkActiveSql = "UPDATE tournaments SET is_active = 1 WHERE id = ?1";

constexpr const char* kActiveTournamentProtected =
    "Cannot delete the active tournament. Please activate a different tournament first.";

// An absent currency means the default one; an empty text is a currency the
// user chose.
std::string currency_or_default(std::optional<std::string> currency) {
    return currency ? std::move(*currency) : std::string("EUR");
}

// The nine form fields in table order, name through currency; the currency
// already resolved.
void bind_form_fields(db::Statement& statement, int first_position, const models::TournamentFormData& data) {
    statement.bind(first_position, data.name)
        .bind(first_position + 1, data.location)
        .bind(first_position + 2, data.date)
        .bind(first_position + 3, data.description)
        .bind(first_position + 4, data.organizer)
        .bind(first_position + 5, data.tournament_director)
        .bind(first_position + 6, data.referee)
        .bind(first_position + 7, data.logo_path)
        .bind(first_position + 8, data.currency);
}

}  // namespace

Result<models::Tournament> tournament_from_row(db::Columns columns) {
    models::Tournament tournament{
        .id = columns.text(0),
        .name = columns.text(1),
        .location = columns.text(2),
        .date = columns.text(3),
        .description = columns.optional_text(4),
        .organizer = columns.text(5),
        .tournament_director = columns.text(6),
        .referee = columns.text(7),
        .logo_path = columns.optional_text(8),
        .currency = columns.text(9),
        .is_active = columns.int32(10) != 0,
        .created_at = columns.text(11),
        .updated_at = columns.text(12),
    };
    PASS_ON_FAILURE(columns.status());
    return tournament;
}

Result<models::Tournament> load_tournament(db::Statement& statement, std::string_view id) {
    statement.bind(1, id);
    PASS_ON_FAILURE(statement.first_row());
    return tournament_from_row(statement.columns());
}

Result<std::vector<models::Tournament>> get_tournaments(Database& db) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto statement = db::Statement::prepare(guard->connection(), kListSql);
    PASS_ON_FAILURE(statement);
    return read_rows<models::Tournament>(*statement, tournament_from_row);
}

Result<models::Tournament> create_tournament(Database& db, models::TournamentFormData data) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    const std::string id = models::new_id();
    const std::string now = models::now_timestamp();
    data.currency = currency_or_default(std::move(data.currency));
    auto statement = db::Statement::prepare(guard->connection(), kInsertSql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, id);
    bind_form_fields(*statement, 2, data);
    statement->bind(11, now);
    PASS_ON_FAILURE(statement->run());
    return models::Tournament{
        .id = id,
        .name = std::move(data.name),
        .location = std::move(data.location),
        .date = std::move(data.date),
        .description = std::move(data.description),
        .organizer = std::move(data.organizer),
        .tournament_director = std::move(data.tournament_director),
        .referee = std::move(data.referee),
        .logo_path = std::move(data.logo_path),
        .currency = std::move(*data.currency),
        .is_active = false,
        .created_at = now,
        .updated_at = now,
    };
}

Result<models::Tournament> update_tournament(Database& db, std::string id, models::TournamentFormData data) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    data.currency = currency_or_default(std::move(data.currency));
    auto update = db::Statement::prepare(guard->connection(), kUpdateSql);
    PASS_ON_FAILURE(update);
    bind_form_fields(*update, 1, data);
    update->bind(10, models::now_timestamp()).bind(11, id);
    PASS_ON_FAILURE(update->run());
    auto read = db::Statement::prepare(guard->connection(), kByIdSql);
    PASS_ON_FAILURE(read);
    return load_tournament(*read, id);
}

Result<void> delete_tournament(Database& db, std::string id) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto check = db::Statement::prepare(guard->connection(), kIsActiveSql);
    PASS_ON_FAILURE(check);
    check->bind(1, id);
    PASS_ON_FAILURE(check->first_row());
    auto columns = check->columns();
    const bool active = columns.int32(0) != 0;
    PASS_ON_FAILURE(columns.status());
    if (active) return fail(kActiveTournamentProtected);
    auto statement = db::Statement::prepare(guard->connection(), kDeleteSql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, id);
    return statement->run();
}

Result<std::optional<models::Tournament>> get_active_tournament(Database& db) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto statement = db::Statement::prepare(guard->connection(), kActiveSql);
    PASS_ON_FAILURE(statement);
    // A row that cannot be read counts as no active tournament: the interface
    // then offers to pick one instead of failing to start.
    auto row = statement->step();
    if (!row || !*row) return std::optional<models::Tournament>();
    auto tournament = tournament_from_row(statement->columns());
    if (!tournament) return std::optional<models::Tournament>();
    return std::optional<models::Tournament>(std::move(*tournament));
}

Result<void> set_active_tournament(Database& db, std::string id) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    auto transaction = db::Transaction::begin(guard->connection());
    PASS_ON_FAILURE(transaction);
    auto clear = db::Statement::prepare(guard->connection(), kClearActiveSql);
    PASS_ON_FAILURE(clear);
    PASS_ON_FAILURE(clear->run());
    auto mark = db::Statement::prepare(guard->connection(), kMarkActiveSql);
    PASS_ON_FAILURE(mark);
    mark->bind(1, id);
    PASS_ON_FAILURE(mark->run());
    return transaction->commit();
}

}  // namespace app_lib::commands::tournaments
