#include "db/backup_check.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#include "db/layout_check.hpp"

namespace app_lib::db::backup_check {

namespace {

constexpr const char* kIntegrityCheck = "PRAGMA integrity_check(1)";
constexpr const char* kForeignKeyCheck = "PRAGMA foreign_key_check";
// Whether the table is there, and whether it has a column of the name, in
// the engine's own case folding of names.
constexpr const char* kHasTable = "SELECT EXISTS (SELECT 1 FROM pragma_table_info(?1))";
constexpr const char* kHasColumn = "SELECT EXISTS (SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE)";

Result<bool> answers_yes(const Connection& candidate, const char* sql, std::string_view table,
                         std::string_view column = {}) {
    auto statement = Statement::prepare(candidate, sql);
    PASS_ON_FAILURE(statement);
    statement->bind(1, table);
    if (!column.empty()) statement->bind(2, column);
    PASS_ON_FAILURE(statement->first_row());
    auto columns = statement->columns();
    const bool yes = columns.int64(0) != 0;
    PASS_ON_FAILURE(columns.status());
    return yes;
}

// The first table or column of the program's layout that `candidate` lacks,
// named as the engine names it when a statement of the commands that reads or
// writes it is prepared.
Result<void> check_tables(const Connection& candidate) {
    auto reference = layout_check::program_reference();
    PASS_ON_FAILURE(reference);
    auto names = layout_check::table_names(*reference);
    PASS_ON_FAILURE(names);
    for (const auto& table : *names) {
        auto there = answers_yes(candidate, kHasTable, table);
        PASS_ON_FAILURE(there);
        if (!*there) return fail("no such table: " + table);
        auto columns = layout_check::column_names(*reference, table);
        PASS_ON_FAILURE(columns);
        for (const auto& column : *columns) {
            auto has = answers_yes(candidate, kHasColumn, table, column);
            PASS_ON_FAILURE(has);
            if (!*has) return fail("no such column: " + column);
        }
    }
    return {};
}

// The engine compiles every foreign key here, so a key that names no unique
// column of its parent fails as it would in the commands' writes.
Result<void> check_foreign_keys(const Connection& candidate) {
    auto statement = Statement::prepare(candidate, kForeignKeyCheck);
    PASS_ON_FAILURE(statement);
    auto row = statement->step();
    PASS_ON_FAILURE(row);
    if (!*row) return {};
    auto columns = statement->columns();
    const std::string table = columns.text(0);
    const int64_t row_id = columns.int64(1);
    const std::string parent = columns.text(2);
    PASS_ON_FAILURE(columns.status());
    return fail("FOREIGN KEY constraint failed: row " + std::to_string(row_id) + " of " + table +
                " refers to a missing row of " + parent);
}

}  // namespace

Result<void> check_pages(const Connection& candidate) {
    auto statement = Statement::prepare(candidate, kIntegrityCheck);
    PASS_ON_FAILURE(statement);
    auto row = statement->step();
    PASS_ON_FAILURE(row);
    if (!*row) return fail("integrity check answered nothing");
    auto columns = statement->columns();
    std::string first = columns.text(0);
    PASS_ON_FAILURE(columns.status());
    if (first == "ok") return {};
    // The engine heads its list with the name of the database; the problem follows.
    constexpr std::string_view heading = "*** in database ";
    if (const auto line_end = first.find('\n'); first.rfind(heading, 0) == 0 && line_end != std::string::npos) {
        first.erase(0, line_end + 1);
    }
    return fail(first);
}

Result<void> check_contents(const Connection& candidate) {
    PASS_ON_FAILURE(check_foreign_keys(candidate));
    return check_tables(candidate);
}

}  // namespace app_lib::db::backup_check
