#pragma once

#include <tuple>

#include "models/field_table.hpp"
#include "models/input_records.hpp"
#include "models/records.hpp"

namespace app_lib::models {

// The fields of the tournament, the country and the classes, each once, in
// the order of the record's JSON object and of its table's columns as the
// commands select and insert them.

inline constexpr auto kTournamentFields = [] {
    using T = Tournament;
    return std::tuple{
        RecordField<&T::id>{"id"},
        RecordField<&T::name>{"name"},
        RecordField<&T::location>{"location"},
        RecordField<&T::date>{"date"},
        RecordField<&T::description>{"description"},
        RecordField<&T::organizer>{"organizer"},
        RecordField<&T::tournament_director>{"tournament_director"},
        RecordField<&T::referee>{"referee"},
        RecordField<&T::logo_path>{"logo_path"},
        RecordField<&T::currency>{"currency"},
        RecordField<&T::is_active>{"is_active"},
        RecordField<&T::created_at>{"created_at"},
        RecordField<&T::updated_at>{"updated_at"},
    };
}();
static_assert(lists_every_member<Tournament>(kTournamentFields));

inline constexpr auto kCountryFields = [] {
    using C = Country;
    return std::tuple{
        RecordField<&C::id>{"id"},
        RecordField<&C::tournament_id>{"tournament_id"},
        RecordField<&C::name>{"name"},
        RecordField<&C::abbreviation>{"abbreviation"},
        RecordField<&C::flag_code>{"flag_code"},
        RecordField<&C::created_at>{"created_at"},
        RecordField<&C::updated_at>{"updated_at"},
    };
}();
static_assert(lists_every_member<Country>(kCountryFields));

// Age classes and bow classes alike.
inline constexpr auto kClassFields = [] {
    using C = ClassRecord;
    return std::tuple{
        RecordField<&C::id>{"id"},
        RecordField<&C::tournament_id>{"tournament_id"},
        RecordField<&C::name>{"name"},
        RecordField<&C::sort_order>{"sort_order"},
        RecordField<&C::created_at>{"created_at"},
        RecordField<&C::updated_at>{"updated_at"},
    };
}();
static_assert(lists_every_member<ClassRecord>(kClassFields));

// The forms of the tournament and the country, in the order of a form sent as
// an array; each is stored as given.

inline constexpr auto kTournamentFormFields = [] {
    using F = TournamentFormData;
    return std::tuple{
        FormField<&F::name>{"name"},
        FormField<&F::location>{"location"},
        FormField<&F::date>{"date"},
        FormField<&F::description>{"description"},
        FormField<&F::organizer>{"organizer"},
        FormField<&F::tournament_director>{"tournament_director"},
        FormField<&F::referee>{"referee"},
        FormField<&F::logo_path>{"logo_path"},
        FormField<&F::currency>{"currency"},
    };
}();
static_assert(lists_every_member<TournamentFormData>(kTournamentFormFields));

inline constexpr auto kCountryFormFields = [] {
    using F = CountryFormData;
    return std::tuple{
        FormField<&F::name>{"name"},
        FormField<&F::abbreviation>{"abbreviation"},
        FormField<&F::flag_code>{"flag_code"},
    };
}();
static_assert(lists_every_member<CountryFormData>(kCountryFormFields));

}  // namespace app_lib::models
