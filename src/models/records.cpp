#include "models/records.hpp"

#include "models/json_text.hpp"
#include "models/participant_table.hpp"

namespace app_lib::models {

void serialize_tournament(std::string& out, const Tournament& t) {
    JsonObject(out)
        .member("id", t.id)
        .member("name", t.name)
        .member("location", t.location)
        .member("date", t.date)
        .member("description", t.description)
        .member("organizer", t.organizer)
        .member("tournament_director", t.tournament_director)
        .member("referee", t.referee)
        .member("logo_path", t.logo_path)
        .member("currency", t.currency)
        .member("is_active", t.is_active)
        .member("created_at", t.created_at)
        .member("updated_at", t.updated_at);
}

void serialize_country(std::string& out, const Country& c) {
    JsonObject(out)
        .member("id", c.id)
        .member("tournament_id", c.tournament_id)
        .member("name", c.name)
        .member("abbreviation", c.abbreviation)
        .member("flag_code", c.flag_code)
        .member("created_at", c.created_at)
        .member("updated_at", c.updated_at);
}

void serialize_class(std::string& out, const ClassRecord& c) {
    JsonObject(out)
        .member("id", c.id)
        .member("tournament_id", c.tournament_id)
        .member("name", c.name)
        .member("sort_order", c.sort_order)
        .member("created_at", c.created_at)
        .member("updated_at", c.updated_at);
}

namespace {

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

template <class Text>
void write_report_entry_members(JsonObject& object, const ReportEntryFields<Text>& e) {
    write_fields(object, kReportEntryFields<Text>, e);
}

}  // namespace

void serialize_report_entry(std::string& out, const ReportEntry& e) {
    JsonObject object(out);
    object.member("placement", e.placement);
    write_report_entry_members(object, e);
}

void serialize_report_entry_members(std::string& out, const ReportEntryView& e) {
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
