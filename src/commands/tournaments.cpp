/*
 * Keeps the tournaments table: lists, creates, updates and deletes rows and switches which one is
 * active. The SQL is formed once at program start from the tables of fields that also drive
 * binding and reading, so column order and parameter numbers agree. Each command takes the lock
 * first and holds it to its end, which keeps its several statements together. Rows become records
 * through tournament_from_row, whichever query found them.
 */
#include "commands/tournaments.hpp"

#include <utility>

#include "commands/field_statements.hpp"
#include "commands/rows.hpp"
#include "models/ids.hpp"
#include "models/record_tables.hpp"

namespace app_lib::commands::tournaments {

namespace {

const std::string kListSql = tournament_select() + " ORDER BY created_at DESC";
const std::string kByIdSql = tournament_select() + " WHERE id = ?1";
// Should several rows be marked active, LIMIT 1 takes one of them, in no promised order.
const std::string kActiveSql = tournament_select() + " WHERE is_active = 1 LIMIT 1";

const std::string kInsertSql = insert_record_sql("tournaments", models::kTournamentFields);

const std::string kUpdateSql = update_form_sql("tournaments", models::kTournamentFormFields);
// The form's fields take ?1 to ?n, so the time is ?n+1 and the id ?n+2: with nine fields, ?10 and
// ?11. Both follow by themselves when a field is added to the form's table.
constexpr int kUpdateTime = models::kFieldCount<decltype(models::kTournamentFormFields)> + 1;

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

}  // namespace

const std::string& tournament_select() {
    // Built on the first call, so the constants above can append to it while the program's statics
    // are still being initialised.
    static const std::string select = "SELECT " + select_list(models::kTournamentFields) + " FROM tournaments";
    return select;
}

Result<models::Tournament> tournament_from_row(db::Columns columns) {
    return read_fields<models::Tournament>(columns, models::kTournamentFields);
}

// The statement must outlive the call only as far as the returned record, which is built before
// the return. An id without a row ends in a failure, not in an empty tournament.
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
    // One reading of the clock serves both times, so a new row starts with created_at equal to
    // updated_at.
    const std::string now = models::now_timestamp();
    // The initialisers must keep the order in which the members are declared. A new tournament
    // starts inactive, so creating one leaves the active one as it is.
    const models::Tournament tournament{
        .id = models::new_id(),
        .name = std::move(data.name),
        .location = std::move(data.location),
        .date = std::move(data.date),
        .description = std::move(data.description),
        .organizer = std::move(data.organizer),
        .tournament_director = std::move(data.tournament_director),
        .referee = std::move(data.referee),
        .logo_path = std::move(data.logo_path),
        .currency = currency_or_default(std::move(data.currency)),
        .is_active = false,
        .created_at = now,
        .updated_at = now,
    };
    auto statement = db::Statement::prepare(guard->connection(), kInsertSql);
    PASS_ON_FAILURE(statement);
    bind_fields(*statement, models::kTournamentFields, tournament);
    PASS_ON_FAILURE(statement->run());
    // This is the record that was bound, not a row read back.
    return tournament;
}

Result<models::Tournament> update_tournament(Database& db, std::string id, models::TournamentFormData data) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    // Filled in before the bind, so the statement gets "EUR" where the form has no currency.
    data.currency = currency_or_default(std::move(data.currency));
    auto update = db::Statement::prepare(guard->connection(), kUpdateSql);
    PASS_ON_FAILURE(update);
    bind_fields(*update, models::kTournamentFormFields, data);
    update->bind(kUpdateTime, models::now_timestamp()).bind(kUpdateTime + 1, id);
    PASS_ON_FAILURE(update->run());
    // Read back under the same lock, so the result is the stored row with no other command's write
    // in between. An UPDATE that matches no row is no error to SQLite; for an unknown id it is
    // this read that fails.
    auto read = db::Statement::prepare(guard->connection(), kByIdSql);
    PASS_ON_FAILURE(read);
    return load_tournament(*read, id);
}

Result<void> delete_tournament(Database& db, std::string id) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    // The flag is read under the same lock as the delete, so no other command can activate the
    // tournament between the two.
    auto check = db::Statement::prepare(guard->connection(), kIsActiveSql);
    PASS_ON_FAILURE(check);
    check->bind(1, id);
    PASS_ON_FAILURE(check->first_row());
    auto columns = check->columns();
    const bool active = columns.int32(0) != 0;
    // Checked before the flag decides anything: an is_active that cannot be read stops the delete
    // instead of passing for 0.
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
    // The first test is a failed step, the second the end of the rows; both answer "none".
    // Failures of the lock or of preparing the statement are still passed on above.
    if (!row || !*row) return std::optional<models::Tournament>();
    auto tournament = tournament_from_row(statement->columns());
    if (!tournament) return std::optional<models::Tournament>();
    return std::optional<models::Tournament>(std::move(*tournament));
}

Result<void> set_active_tournament(Database& db, std::string id) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    // Both updates stand in one transaction, and the commit is reached only when both have run, so
    // a failure between them does not commit a table with no active tournament.
    auto transaction = db::Transaction::begin(guard->connection());
    PASS_ON_FAILURE(transaction);
    // Clearing comes first because it touches every row; after the mark it would wipe the new one
    // too.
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
