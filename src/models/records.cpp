#include "models/records.hpp"

#include "models/json_text.hpp"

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
    JsonObject(out)
        .member("id", p.id)
        .member("tournament_id", p.tournament_id)
        .member("first_name", p.first_name)
        .member("last_name", p.last_name)
        .member("club", p.club)
        .member("country_id", p.country_id)
        .member("bow_class_id", p.bow_class_id)
        .member("age_class_id", p.age_class_id)
        .member("group_name", p.group_name)
        .member("gender", p.gender)
        .member("has_license", p.has_license)
        .member("is_guest", p.is_guest)
        .member("is_active", p.is_active)
        .member("is_paid", p.is_paid)
        .member("paid_date", p.paid_date)
        .member("paid_amount", p.paid_amount)
        .member("email", p.email)
        .member("phone", p.phone)
        .member("count_20s_r1", p.count_20s_r1)
        .member("count_18s_r1", p.count_18s_r1)
        .member("count_20s_r2", p.count_20s_r2)
        .member("count_18s_r2", p.count_18s_r2)
        .member("score_round1", p.score_round1)
        .member("score_round2", p.score_round2)
        .member("score_total", p.score_total)
        .member("notes", p.notes)
        .member("checked_in", p.checked_in)
        .member("checked_in_at", p.checked_in_at)
        .member("created_at", p.created_at)
        .member("updated_at", p.updated_at)
        .member("country_name", p.country_name)
        .member("country_abbreviation", p.country_abbreviation)
        .member("country_flag_code", p.country_flag_code)
        .member("bow_class_name", p.bow_class_name)
        .member("age_class_name", p.age_class_name);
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
    object.member("participant_id", e.participant_id)
        .member("first_name", e.first_name)
        .member("last_name", e.last_name)
        .member("club", e.club)
        .member("gender", e.gender)
        .member("country_name", e.country_name)
        .member("country_abbreviation", e.country_abbreviation)
        .member("country_flag_code", e.country_flag_code)
        .member("bow_class_name", e.bow_class_name)
        .member("age_class_name", e.age_class_name)
        .member("count_20s_r1", e.count_20s_r1)
        .member("count_18s_r1", e.count_18s_r1)
        .member("count_20s_r2", e.count_20s_r2)
        .member("count_18s_r2", e.count_18s_r2)
        .member("score_round1", e.score_round1)
        .member("score_round2", e.score_round2)
        .member("score_total", e.score_total)
        .member("has_license", e.has_license)
        .member("is_guest", e.is_guest);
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
