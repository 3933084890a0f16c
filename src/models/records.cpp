/*
 * Appends the records that commands answer with to the caller's string as JSON. Flat records pass
 * through write_fields with a table naming their members, while the statistics name theirs in
 * place. Reports nest: the report writer gives a header template a callback for its groups, and
 * each group does the same for its entries.
 */
#include "models/records.hpp"

#include "models/json_text.hpp"
#include "models/participant_table.hpp"
#include "models/record_tables.hpp"

namespace app_lib::models {

void serialize_tournament(std::string& out, const Tournament& tournament) {
    JsonObject object(out);
    write_fields(object, kTournamentFields, tournament);
}

void serialize_country(std::string& out, const Country& country) {
    JsonObject object(out);
    write_fields(object, kCountryFields, country);
}

void serialize_class(std::string& out, const ClassRecord& record) {
    JsonObject object(out);
    write_fields(object, kClassFields, record);
}

namespace {

// One body serves owned and borrowed text, so both kinds of participant give the same members in
// the same order.
template <class Text>
void write_participant(std::string& out, const ParticipantFields<Text>& p) {
    JsonObject object(out);
    write_fields(object, kParticipantRecordFields<Text>, p);
}

}  // namespace

void serialize_participant(std::string& out, const Participant& participant) { write_participant(out, participant); }

void serialize_participant_view(std::string& out, const ParticipantView& participant) {
    write_participant(out, participant);
}

void serialize_participant_stats(std::string& out, const ParticipantStats& s) {
    JsonObject(out)
        .member("total", s.total)
        .member("active", s.active)
        .member("inactive", s.inactive)
        .member("guests", s.guests)
        .member("licensed", s.licensed)
        .member("paid", s.paid)
        .member("unpaid", s.unpaid)
        .member("checked_in", s.checked_in);
}

namespace {

// Leaves out "placement", which serialize_report_entry writes itself; listing it in the table too
// would write it twice there.
template <class Text>
void write_report_entry_members(JsonObject& object, const ReportEntryFields<Text>& e) {
    write_fields(object, kReportEntryFields<Text>, e);
}

}  // namespace

void serialize_report_entry(std::string& out, const ReportEntry& e) {
    JsonObject object(out);
    // Goes before the shared members, so an entry ranked third begins {"placement":3, and the rest
    // follows.
    object.member("placement", e.placement);
    write_report_entry_members(object, e);
}

void serialize_report_entry_members(std::string& out, const ReportEntryView& e) {
    // The result is a fragment, not an object: the caller has to add the braces and the placement
    // around it.
    JsonObject object(out, JsonObject::Bare{});
    write_report_entry_members(object, e);
}

void serialize_report_group(std::string& out, const ReportGroup& g) {
    serialize_report_group_with(out, g, [&](std::string& o) { write_list(o, g.entries, serialize_report_entry); });
}

void serialize_report_groups(std::string& out, const std::vector<ReportGroup>& groups) {
    write_list(out, groups, serialize_report_group);
}

void serialize_report_data(std::string& out, const ReportData& r) {
    serialize_report_data_with(out, r, [&](std::string& o) { serialize_report_groups(o, r.groups); });
}

}  // namespace app_lib::models
