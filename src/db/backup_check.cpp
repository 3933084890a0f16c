#include "db/backup_check.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "db/schema.hpp"

namespace app_lib::db::backup_check {

namespace {

// Back-quoted: an unknown name in double quotes would be read as a text
// value instead of failing.
std::string quoted(const std::string& name) {
    std::string out = "`";
    for (char c : name) {
        out += c;
        if (c == '`') out += '`';
    }
    return out + "`";
}

struct Table {
    std::string name;
    std::vector<std::string> columns;
};

Result<std::vector<std::string>> first_column(const Connection& connection, const std::string& sql) {
    auto statement = Statement::prepare(connection, sql);
    if (!statement) return std::move(statement).take_error();
    std::vector<std::string> values;
    for (;;) {
        auto row = statement->step();
        if (!row) return std::move(row).take_error();
        if (!*row) return values;
        const auto* text = sqlite3_column_text(statement->get(), 0);
        values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
}

// The program's layout as a fresh file gets it from the schema set-up.
Result<std::vector<Table>> program_layout() {
    auto reference = connection::open_file(":memory:");
    if (!reference) return std::move(reference).take_error();
    if (auto created = schema::init_schema(*reference); !created) return std::move(created).take_error();
    auto names = first_column(*reference,
                              "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
                              " ORDER BY name");
    if (!names) return std::move(names).take_error();
    std::vector<Table> tables;
    for (const auto& name : *names) {
        auto columns = first_column(*reference, "SELECT name FROM pragma_table_info('" + name + "')");
        if (!columns) return std::move(columns).take_error();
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
        const std::string column = quoted(table.columns[i]);
        const std::string value = "?" + std::to_string(i + 1);
        const char* separator = i ? ", " : "";
        columns += separator + column;
        values += separator + value;
        assignments += separator + column + " = " + value;
    }
    const std::string name = quoted(table.name);
    const std::string key = quoted(table.columns.front()) + " = ?1";
    return {
        "SELECT " + columns + " FROM " + name,
        "INSERT INTO " + name + " (" + columns + ") VALUES (" + values + ")",
        "UPDATE " + name + " SET " + assignments + " WHERE " + key,
        "DELETE FROM " + name + " WHERE " + key,
    };
}

Result<void> check_foreign_keys(const Connection& candidate) {
    auto statement = Statement::prepare(candidate, "PRAGMA foreign_key_check");
    if (!statement) return std::move(statement).take_error();
    auto row = statement->step();
    if (!row) return std::move(row).take_error();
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
    auto problems = first_column(candidate, "PRAGMA integrity_check(1)");
    if (!problems) return std::move(problems).take_error();
    if (problems->empty()) return fail("integrity check answered nothing");
    std::string first = problems->front();
    if (first == "ok") return {};
    // The engine heads its list with the name of the database; the problem follows.
    constexpr std::string_view heading = "*** in database ";
    if (const auto line_end = first.find('\n'); first.rfind(heading, 0) == 0 && line_end != std::string::npos) {
        first.erase(0, line_end + 1);
    }
    return fail(first);
}

Result<void> check_contents(const Connection& candidate) {
    if (auto keys = check_foreign_keys(candidate); !keys) return keys;
    // The program defines none: one in a file would run inside the commands'
    // own writes and could change or remove rows nobody asked to.
    auto triggers = first_column(candidate, "SELECT name FROM sqlite_schema WHERE type = 'trigger' ORDER BY name");
    if (!triggers) return std::move(triggers).take_error();
    if (!triggers->empty()) return fail("trigger " + triggers->front() + " is not part of the program's layout");
    auto layout = program_layout();
    if (!layout) return std::move(layout).take_error();
    for (const auto& table : *layout) {
        for (const auto& sql : statements_of(table)) {
            if (auto prepared = Statement::prepare(candidate, sql); !prepared) return std::move(prepared).take_error();
        }
    }
    return {};
}

}  // namespace app_lib::db::backup_check
