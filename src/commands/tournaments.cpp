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
    if (auto read = columns.status(); !read) return std::move(read).take_error();
    return tournament;
}

Result<models::Tournament> load_tournament(db::Statement& statement, std::string_view id) {
    statement.bind(1, id);
    if (auto row = statement.first_row(); !row) return std::move(row).take_error();
    return tournament_from_row(statement.columns());
}

Result<std::vector<models::Tournament>> get_tournaments(Database& db) {
    auto guard = db.lock();
    if (!guard) return std::move(guard).take_error();
    auto statement = db::Statement::prepare(guard->connection(), kListSql);
    if (!statement) return std::move(statement).take_error();
    return read_rows<models::Tournament>(*statement, tournament_from_row);
}

Result<models::Tournament> create_tournament(Database& db, models::TournamentFormData data) {
    auto guard = db.lock();
    if (!guard) return std::move(guard).take_error();
    const std::string id = models::new_id();
    const std::string now = models::now_timestamp();
    data.currency = currency_or_default(std::move(data.currency));
    auto statement = db::Statement::prepare(guard->connection(), kInsertSql);
    if (!statement) return std::move(statement).take_error();
    statement->bind(1, id);
    bind_form_fields(*statement, 2, data);
    statement->bind(11, now);
    if (auto inserted = statement->run(); !inserted) return std::move(inserted).take_error();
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
    if (!guard) return std::move(guard).take_error();
    data.currency = currency_or_default(std::move(data.currency));
    auto update = db::Statement::prepare(guard->connection(), kUpdateSql);
    if (!update) return std::move(update).take_error();
    bind_form_fields(*update, 1, data);
    update->bind(10, models::now_timestamp()).bind(11, id);
    if (auto updated = update->run(); !updated) return std::move(updated).take_error();
    auto read = db::Statement::prepare(guard->connection(), kByIdSql);
    if (!read) return std::move(read).take_error();
    return load_tournament(*read, id);
}

Result<void> delete_tournament(Database& db, std::string id) {
    auto guard = db.lock();
    if (!guard) return std::move(guard).take_error();
    auto check = db::Statement::prepare(guard->connection(), kIsActiveSql);
    if (!check) return std::move(check).take_error();
    check->bind(1, id);
    if (auto row = check->first_row(); !row) return std::move(row).take_error();
    auto columns = check->columns();
    const bool active = columns.int32(0) != 0;
    if (auto read = columns.status(); !read) return std::move(read).take_error();
    if (active) return fail(kActiveTournamentProtected);
    auto statement = db::Statement::prepare(guard->connection(), kDeleteSql);
    if (!statement) return std::move(statement).take_error();
    statement->bind(1, id);
    return statement->run();
}

Result<std::optional<models::Tournament>> get_active_tournament(Database& db) {
    auto guard = db.lock();
    if (!guard) return std::move(guard).take_error();
    auto statement = db::Statement::prepare(guard->connection(), kActiveSql);
    if (!statement) return std::move(statement).take_error();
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
    if (!guard) return std::move(guard).take_error();
    auto transaction = db::Transaction::begin(guard->connection());
    if (!transaction) return std::move(transaction).take_error();
    auto clear = db::Statement::prepare(guard->connection(), kClearActiveSql);
    if (!clear) return std::move(clear).take_error();
    if (auto cleared = clear->run(); !cleared) return cleared;
    auto mark = db::Statement::prepare(guard->connection(), kMarkActiveSql);
    if (!mark) return std::move(mark).take_error();
    mark->bind(1, id);
    if (auto marked = mark->run(); !marked) return marked;
    return transaction->commit();
}

}  // namespace app_lib::commands::tournaments
