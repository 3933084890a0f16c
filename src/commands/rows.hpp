#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/statement.hpp"
#include "models/field_table.hpp"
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

namespace row_values {

// One column into a record's member, by the member's type: a text, owned or
// borrowed from the row, a flag stored as 0 or 1, or a number.
template <class Text>
void read(db::Columns& columns, int column, Text& value) {
    value = Text(columns.text_view(column));
}
template <class Text>
void read(db::Columns& columns, int column, std::optional<Text>& value) {
    auto text = columns.optional_text_view(column);
    value = text ? std::optional<Text>(Text(*text)) : std::nullopt;
}
inline void read(db::Columns& columns, int column, bool& value) { value = columns.int32(column) != 0; }
inline void read(db::Columns& columns, int column, int32_t& value) { value = columns.int32(column); }
inline void read(db::Columns& columns, int column, double& value) { value = columns.real(column); }

}  // namespace row_values

// The columns of a record's table as a SELECT lists them: `p.name`, or the
// field's expression named as the field.
template <class Table>
std::string select_list(const Table& table) {
    std::string list;
    models::for_each_field(table, [&](const auto& field) {
        if (!list.empty()) list += ", ";
        if (field.selected.empty()) {
            list += "p.";
            list += field.name.name();
        } else {
            list += field.selected;
            list += " AS ";
            list += field.name.name();
        }
    });
    return list;
}

// A row selected by select_list(table), read into a record.
template <class Record, class Table>
Result<Record> read_fields(db::Columns columns, const Table& table) {
    Record record{};
    int column = 0;
    models::for_each_field(table, [&](const auto& field) { row_values::read(columns, column++, record.*field.member); });
    PASS_ON_FAILURE(columns.status());
    return record;
}

}  // namespace app_lib::commands
