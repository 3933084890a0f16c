#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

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

namespace record_members {

// Stands in for a value of any type when a record is brace-initialised, which
// a record of plain members (no base class, reference or bit field) is from
// as many values as it has members, and no more.
struct AnyValue {
    template <class T>
    operator T() const;
};

template <class Record, size_t... Values>
constexpr bool initialised_from(std::index_sequence<Values...>) {
    return requires { Record{(void(Values), AnyValue{})...}; };
}

template <class Record, size_t Count = 0>
constexpr int count() {
    if constexpr (initialised_from<Record>(std::make_index_sequence<Count + 1>{})) {
        return count<Record, Count + 1>();
    } else {
        return static_cast<int>(Count);
    }
}

// Members of different types are different members.
template <class A, class B>
constexpr bool same_member(A a, B b) {
    if constexpr (std::is_same_v<A, B>) {
        return a == b;
    } else {
        return false;
    }
}

template <class... Members>
constexpr bool distinct(Members... members) {
    const auto times_given = [&](auto member) { return (static_cast<int>(same_member(member, members)) + ... + 0); };
    return ((times_given(members) == 1) && ...);
}

}  // namespace record_members

// The number of members of an aggregate record: the most values it can be
// brace-initialised from.
template <class Record>
inline constexpr int kMemberCount = record_members::count<Record>();

// True when `table` names each member of `Record` once, but for the members
// given as `unlisted` (those that are no column). Each table is checked where
// it is made: a member added to a record and not to its table would still
// build, and never be read, stored or answered.
template <class Record, class Table, class... Unlisted>
constexpr bool lists_every_member(const Table& table, Unlisted... unlisted) {
    const bool each_once = std::apply(
        [&](const auto&... field) {
            return record_members::distinct(std::remove_cvref_t<decltype(field)>::member..., unlisted...);
        },
        table);
    return each_once && kFieldCount<Table> + static_cast<int>(sizeof...(Unlisted)) == kMemberCount<Record>;
}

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
