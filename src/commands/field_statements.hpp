#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/statement.hpp"
#include "models/field_table.hpp"
#include "result.hpp"

// Statements made from a record's table of fields: its select list, its
// INSERT and the binding of a record to it, and the reading of a row.

namespace app_lib::commands {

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

// The columns of a record's table as a SELECT lists them: its own column
// after `own_prefix` (the table's alias and a dot, where it is joined), or the
// field's expression named as the field.
template <class Table>
std::string select_list(const Table& table, std::string_view own_prefix = {}) {
    std::string list;
    models::for_each_field(table, [&](const auto& field) {
        if (!list.empty()) list += ", ";
        if (field.selected.empty()) {
            list += own_prefix;
            list += field.name.name();
        } else {
            list += field.selected;
            list += " AS ";
            list += field.name.name();
        }
    });
    return list;
}

// An INSERT of every field of a record into `table_name`, bound from ?1 on in
// the table's order.
template <class Table>
std::string insert_record_sql(std::string_view table_name, const Table& table) {
    std::string columns;
    std::string places;
    int position = 1;
    models::for_each_field(table, [&](const auto& field) {
        const std::string_view separator = columns.empty() ? "" : ", ";
        columns.append(separator).append(field.name.name());
        places.append(separator).append("?" + std::to_string(position++));
    });
    return "INSERT INTO " + std::string(table_name) + " (" + columns + ") VALUES (" + places + ")";
}

// An UPDATE by id of the fields of a form, each stored as given: the fields
// from ?1 on in the table's order, then the time of the change and the id.
template <class Table>
std::string update_form_sql(std::string_view table_name, const Table& table) {
    std::string sql = "UPDATE " + std::string(table_name) + " SET ";
    int position = 1;
    models::for_each_field(table, [&](const auto& field) {
        sql.append(field.name).append("=?" + std::to_string(position++)).append(", ");
    });
    return sql + "updated_at=?" + std::to_string(position) + " WHERE id=?" + std::to_string(position + 1);
}

// Binds every field of `record` from ?1 on, in the table's order, as
// insert_record_sql and update_form_sql place them.
template <class Table, class Record>
void bind_fields(db::Statement& statement, const Table& table, const Record& record) {
    int position = 1;
    models::for_each_field(table, [&](const auto& field) { statement.bind(position++, record.*field.member); });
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
