#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "models/field_table.hpp"
#include "models/input_records.hpp"
#include "models/records.hpp"

namespace app_lib::models {

// The participant's fields, once: the record the commands answer with (the
// participant's own columns, then the names joined in from its country and
// classes), the ranked entry of a report, and the form the interface sends.

// The score card, as a participant's record and a ranked entry both carry it.
template <class Record>
constexpr auto score_card_fields() {
    return std::tuple{
        RecordField<&Record::count_20s_r1>{"count_20s_r1"},
        RecordField<&Record::count_18s_r1>{"count_18s_r1"},
        RecordField<&Record::count_20s_r2>{"count_20s_r2"},
        RecordField<&Record::count_18s_r2>{"count_18s_r2"},
        RecordField<&Record::score_round1>{"score_round1"},
        RecordField<&Record::score_round2>{"score_round2"},
        RecordField<&Record::score_total>{"score_total"},
    };
}

template <class Text>
constexpr auto participant_record_fields() {
    using P = ParticipantFields<Text>;
    return std::tuple_cat(std::tuple{
        RecordField<&P::id>{"id"},
        RecordField<&P::tournament_id>{"tournament_id"},
        RecordField<&P::first_name>{"first_name"},
        RecordField<&P::last_name>{"last_name"},
        RecordField<&P::club>{"club"},
        RecordField<&P::country_id>{"country_id"},
        RecordField<&P::bow_class_id>{"bow_class_id"},
        RecordField<&P::age_class_id>{"age_class_id"},
        RecordField<&P::group_name>{"group_name"},
        RecordField<&P::gender>{"gender"},
        RecordField<&P::has_license>{"has_license"},
        RecordField<&P::is_guest>{"is_guest"},
        RecordField<&P::is_active>{"is_active"},
        RecordField<&P::is_paid>{"is_paid"},
        RecordField<&P::paid_date>{"paid_date"},
        RecordField<&P::paid_amount>{"paid_amount"},
        RecordField<&P::email>{"email"},
        RecordField<&P::phone>{"phone"},
    }, score_card_fields<P>(), std::tuple{
        RecordField<&P::notes>{"notes"},
        RecordField<&P::checked_in>{"checked_in"},
        RecordField<&P::checked_in_at>{"checked_in_at"},
        RecordField<&P::created_at>{"created_at"},
        RecordField<&P::updated_at>{"updated_at"},
        RecordField<&P::country_name>{"country_name", "c.name"},
        RecordField<&P::country_abbreviation>{"country_abbreviation", "c.abbreviation"},
        RecordField<&P::country_flag_code>{"country_flag_code", "c.flag_code"},
        RecordField<&P::bow_class_name>{"bow_class_name", "bc.name"},
        RecordField<&P::age_class_name>{"age_class_name", "ac.name"},
    });
}
template <class Text>
inline constexpr auto kParticipantRecordFields = participant_record_fields<Text>();
static_assert(lists_every_member<Participant>(kParticipantRecordFields<std::string>));
static_assert(lists_every_member<ParticipantView>(kParticipantRecordFields<std::string_view>));

// A ranked entry's members after "placement", which is no column: it is known
// once the entry's group is ranked. Names of missing classes become "—" so
// that such participants still group and sort together.
template <class Text>
constexpr auto report_entry_fields() {
    using E = ReportEntryFields<Text>;
    return std::tuple_cat(std::tuple{
        RecordField<&E::participant_id>{"participant_id", "p.id"},
        RecordField<&E::first_name>{"first_name"},
        RecordField<&E::last_name>{"last_name"},
        RecordField<&E::club>{"club"},
        RecordField<&E::gender>{"gender"},
        RecordField<&E::country_name>{"country_name", "COALESCE(c.name, '')"},
        RecordField<&E::country_abbreviation>{"country_abbreviation", "COALESCE(c.abbreviation, '')"},
        RecordField<&E::country_flag_code>{"country_flag_code", "c.flag_code"},
        RecordField<&E::bow_class_name>{"bow_class_name", "COALESCE(bc.name, '\u2014')"},
        RecordField<&E::age_class_name>{"age_class_name", "COALESCE(ac.name, '\u2014')"},
    }, score_card_fields<E>(), std::tuple{
        RecordField<&E::has_license>{"has_license"},
        RecordField<&E::is_guest>{"is_guest"},
    });
}
template <class Text>
inline constexpr auto kReportEntryFields = report_entry_fields<Text>();
static_assert(lists_every_member<ReportEntry>(kReportEntryFields<std::string>, &ReportEntry::placement));
static_assert(lists_every_member<ReportEntryView>(kReportEntryFields<std::string_view>, &ReportEntryView::placement));

// The form's fields in the order of a form sent as an array. The form carries
// no round scores: its total is stored beside the rounds that each write
// gives (see the participant commands).
inline constexpr auto kParticipantFormFields = [] {
    using F = ParticipantFormData;
    using enum FormValue;
    return std::tuple{
        FormField<&F::first_name>{"first_name"},
        FormField<&F::last_name>{"last_name"},
        FormField<&F::club>{"club"},
        FormField<&F::country_id>{"country_id"},
        FormField<&F::bow_class_id>{"bow_class_id"},
        FormField<&F::age_class_id>{"age_class_id"},
        FormField<&F::group_name>{"group_name"},
        FormField<&F::gender, gender>{"gender"},
        FormField<&F::has_license>{"has_license"},
        FormField<&F::is_guest>{"is_guest"},
        FormField<&F::is_active>{"is_active"},
        FormField<&F::is_paid>{"is_paid"},
        FormField<&F::paid_date>{"paid_date"},
        FormField<&F::paid_amount, amount>{"paid_amount"},
        FormField<&F::email>{"email"},
        FormField<&F::phone>{"phone"},
        FormField<&F::notes>{"notes"},
        FormField<&F::count_20s_r1, count>{"count_20s_r1"},
        FormField<&F::count_18s_r1, count>{"count_18s_r1"},
        FormField<&F::count_20s_r2, count>{"count_20s_r2"},
        FormField<&F::count_18s_r2, count>{"count_18s_r2"},
        FormField<&F::score_total, total>{"score_total"},
    };
}();
static_assert(lists_every_member<ParticipantFormData>(kParticipantFormFields));

// The score values in the order of the score command's arguments.
inline constexpr auto kScoreValueFields = [] {
    using S = ScoreValues;
    return std::tuple{
        FormField<&S::count_20s_r1>{"count_20s_r1"},
        FormField<&S::count_18s_r1>{"count_18s_r1"},
        FormField<&S::count_20s_r2>{"count_20s_r2"},
        FormField<&S::count_18s_r2>{"count_18s_r2"},
        FormField<&S::score_round1>{"score_round1"},
        FormField<&S::score_round2>{"score_round2"},
    };
}();

}  // namespace app_lib::models
