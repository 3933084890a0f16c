#include "db/backup_check.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "db/layout_check.hpp"

namespace app_lib::db::backup_check {

namespace {

struct Table {
    std::string name;
    std::vector<std::string> columns;
};

// The program's layout as a fresh file gets it from the schema set-up.
Result<std::vector<Table>> program_layout() {
    auto reference = layout_check::program_reference();
    PASS_ON_FAILURE(reference);
    auto names = layout_check::table_names(*reference);
    PASS_ON_FAILURE(names);
    std::vector<Table> tables;
    for (const auto& name : *names) {
        auto columns = layout_check::column_names(*reference, name);
        PASS_ON_FAILURE(columns);
        tables.push_back(Table{name, std::move(*columns)});
    }
    return tables;
}

// Reading, adding, changing and removing rows with every column: preparing
// these resolves each name and compiles the foreign keys and triggers that
// the commands' own statements run into.
std::vector<std::string> statements_of(const Table& table) {
    std::string columns, values, assignments;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const std::string column = layout_check::quoted_name(table.columns[i]);
        const std::string value = "?" + std::to_string(i + 1);
        const char* separator = i ? ", " : "";
        columns += separator + column;
        values += separator + value;
        assignments += separator + column + " = " + value;
    }
    const std::string name = layout_check::quoted_name(table.name);
    const std::string key = layout_check::quoted_name(table.columns.front()) + " = ?1";
    return {
        "SELECT " + columns + " FROM " + name,
        "INSERT INTO " + name + " (" + columns + ") VALUES (" + values + ")",
        "UPDATE " + name + " SET " + assignments + " WHERE " + key,
        "DELETE FROM " + name + " WHERE " + key,
    };
}

Result<void> check_foreign_keys(const Connection& candidate) {
    auto statement = Statement::prepare(candidate, "PRAGMA foreign_key_check");
    PASS_ON_FAILURE(statement);
    auto row = statement->step();
    PASS_ON_FAILURE(row);
    if (!*row) return {};
    auto text = [&](int column) {
        const auto* value = sqlite3_column_text(statement->get(), column);
        return std::string(value ? reinterpret_cast<const char*>(value) : "");
    };
    return fail("FOREIGN KEY constraint failed: row " + text(1) + " of " + text(0) + " refers to a missing row of " +
                text(2));
}

}  // namespace

Result<void> check_pages(const Connection& candidate) {
    auto problems = layout_check::rows(candidate, "PRAGMA integrity_check(1)");
    PASS_ON_FAILURE(problems);
    if (problems->empty()) return fail("integrity check answered nothing");
    std::string first = problems->front().front();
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
    auto layout = program_layout();
    PASS_ON_FAILURE(layout);
    for (const auto& table : *layout) {
        for (const auto& sql : statements_of(table)) {
            PASS_ON_FAILURE(Statement::prepare(candidate, sql));
        }
    }
    return {};
}

}  // namespace app_lib::db::backup_check
