#pragma once

#include <utility>
#include <vector>

#include "db/statement.hpp"
#include "models/json_text.hpp"
#include "result.hpp"

namespace app_lib::commands {

// Steps through every row and maps each with `from_row` (Columns -> Result<T>).
// A list is read whole: the first row that fails drops the rows before it.
template <class T, class FromRow>
Result<std::vector<T>> read_rows(db::Statement& statement, FromRow&& from_row) {
    std::vector<T> rows;
    for (;;) {
        auto row = statement.step();
        if (!row) return std::move(row).take_error();
        if (!*row) return rows;
        Result<T> mapped = from_row(statement.columns());
        if (!mapped) return std::move(mapped).take_error();
        rows.push_back(std::move(*mapped));
    }
}

// Steps through every row as read_rows does and writes each mapped row to a
// JSON list with `write` (std::string&, const T&) at once, so no row outlives
// its step. The same all-or-nothing rule holds.
template <class FromRow, class Write>
Result<models::JsonText> write_rows(db::Statement& statement, FromRow&& from_row, Write&& write) {
    models::JsonListWriter list;
    for (;;) {
        auto row = statement.step();
        if (!row) return std::move(row).take_error();
        if (!*row) return list.finish();
        auto mapped = from_row(statement.columns());
        if (!mapped) return std::move(mapped).take_error();
        write(list.next_element(), *mapped);
    }
}

}  // namespace app_lib::commands
