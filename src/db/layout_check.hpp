#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "db/statement.hpp"
#include "result.hpp"

// The schema objects of a database file from elsewhere, held against those
// the program makes itself.
namespace app_lib::db::layout_check {

// Every row of `sql`, each value as text (NULL as empty text), with `values`
// bound to ?1, ?2 and on.
using Row = std::vector<std::string>;
Result<std::vector<Row>> rows(const Connection& connection, std::string_view sql,
                              std::initializer_list<std::string_view> values = {});

// A new in-memory database with the layout the schema set-up makes.
Result<Connection> program_reference();

// The names of the tables of `reference`, sorted.
Result<std::vector<std::string>> table_names(const Connection& reference);
// The names of a table's columns, in their order.
Result<std::vector<std::string>> column_names(const Connection& connection, std::string_view table);

// Fails naming the first schema object of `candidate` that runs code of the
// file's own inside the commands' reads and writes, or changes how the engine
// plans or stores them: a trigger, a view, a virtual table, planner
// statistics, a table without row ids or a strict one, a generated column, a
// check, a default that is an expression other than the program's own, an
// index or unique key of the program's tables that the program does not make
// in that form, and an index on an expression or with a condition on any
// table. Extra tables and extra columns whose default is a plain value pass.
Result<void> check_objects(const Connection& candidate);

}  // namespace app_lib::db::layout_check
