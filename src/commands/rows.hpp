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
        PASS_ON_FAILURE(row);
        if (!*row) return rows;
        Result<T> mapped = from_row(statement.columns());
        PASS_ON_FAILURE(mapped);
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
        PASS_ON_FAILURE(row);
        if (!*row) return list.finish();
        auto mapped = from_row(statement.columns());
        PASS_ON_FAILURE(mapped);
        write(list.next_element(), *mapped);
    }
}

}  // namespace app_lib::commands
