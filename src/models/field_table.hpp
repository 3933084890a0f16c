#pragma once

#include <string_view>
#include <tuple>
#include <type_traits>

#include "models/json_text.hpp"

namespace app_lib::models {

// A record's fields as one table, from which its statements' column lists,
// its readers and its writers are made: a tuple of field descriptions in the
// order of the record's JSON object. The member is part of each description's
// type, so that what is made from a table reaches it as a constant.

// A field of a record that commands answer with. `name` is its column and its
// JSON key; `selected` is the expression it is read from where that is not
// the participant table's own column of that name.
template <auto Member>
struct RecordField {
    JsonKey name;
    std::string_view selected = {};
    static constexpr auto member = Member;
};

// How a form field's value is stored: as given, or by the rule its kind has
// (the rules themselves are the storing command's).
enum class FormValue { given, gender, amount, count, total };

// A field of a form record: `name` is its key in the form and its column.
template <auto Member, FormValue Value = FormValue::given>
struct FormField {
    std::string_view name;
    static constexpr auto member = Member;
    static constexpr FormValue value = Value;
};

template <class Table>
inline constexpr int kFieldCount = static_cast<int>(std::tuple_size_v<std::remove_cvref_t<Table>>);

template <class Table, class Visit>
constexpr void for_each_field(const Table& table, Visit&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, table);
}

// Appends every field of `record` to `object`, in the table's order.
template <class Table, class Record>
void write_fields(JsonObject& object, const Table& table, const Record& record) {
    for_each_field(table, [&](const auto& field) { object.member(field.name, record.*field.member); });
}

}  // namespace app_lib::models
