#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/json_text.hpp"

namespace app_lib::models {

// The records that commands answer with. Field order is the order of the
// members in each record's JSON object; every member is always written,
// null included.

struct Tournament {
    std::string id;
    std::string name;
    std::string location;
    std::string date;
    std::optional<std::string> description;
    std::string organizer;
    std::string tournament_director;
    std::string referee;
    std::optional<std::string> logo_path;
    std::string currency;
    bool is_active = false;
    std::string created_at;
    std::string updated_at;
};

struct Country {
    std::string id;
    std::string tournament_id;
    std::string name;
    std::string abbreviation;
    std::optional<std::string> flag_code;
    std::string created_at;
    std::string updated_at;
};

// Age classes and bow classes share one layout and one writer.
struct ClassRecord {
    std::string id;
    std::string tournament_id;
    std::string name;
    int32_t sort_order = 0;
    std::string created_at;
    std::string updated_at;
};
using AgeClass = ClassRecord;
using BowClass = ClassRecord;

// A participant's fields over one kind of text: its own (Participant), or
// borrowed from the row being read (ParticipantView, valid until the next step).
template <class Text>
struct ParticipantFields {
    Text id;
    Text tournament_id;
    Text first_name;
    Text last_name;
    Text club;
    std::optional<Text> country_id;
    std::optional<Text> bow_class_id;
    std::optional<Text> age_class_id;
    std::optional<Text> group_name;
    std::optional<Text> gender;
    bool has_license = false;
    bool is_guest = false;
    bool is_active = true;
    bool is_paid = false;
    std::optional<Text> paid_date;
    double paid_amount = 0.0;
    std::optional<Text> email;
    std::optional<Text> phone;
    int32_t count_20s_r1 = 0;
    int32_t count_18s_r1 = 0;
    int32_t count_20s_r2 = 0;
    int32_t count_18s_r2 = 0;
    int32_t score_round1 = 0;
    int32_t score_round2 = 0;
    int32_t score_total = 0;
    std::optional<Text> notes;
    bool checked_in = false;
    std::optional<Text> checked_in_at;
    Text created_at;
    Text updated_at;
    // Joined in from the participant's country and classes.
    std::optional<Text> country_name;
    std::optional<Text> country_abbreviation;
    std::optional<Text> country_flag_code;
    std::optional<Text> bow_class_name;
    std::optional<Text> age_class_name;
};
using Participant = ParticipantFields<std::string>;
using ParticipantView = ParticipantFields<std::string_view>;

struct ParticipantStats {
    int32_t total = 0;
    int32_t active = 0;
    int32_t inactive = 0;
    int32_t guests = 0;
    int32_t licensed = 0;
    int32_t paid = 0;
    int32_t unpaid = 0;
    int32_t checked_in = 0;
};

// A ranked entry's fields over one kind of text, as ParticipantFields.
template <class Text>
struct ReportEntryFields {
    int32_t placement = 0;
    Text participant_id;
    Text first_name;
    Text last_name;
    Text club;
    std::optional<Text> gender;
    Text country_name;
    Text country_abbreviation;
    std::optional<Text> country_flag_code;
    Text bow_class_name;
    Text age_class_name;
    int32_t count_20s_r1 = 0;
    int32_t count_18s_r1 = 0;
    int32_t count_20s_r2 = 0;
    int32_t count_18s_r2 = 0;
    int32_t score_round1 = 0;
    int32_t score_round2 = 0;
    int32_t score_total = 0;
    bool has_license = false;
    bool is_guest = false;
};
using ReportEntry = ReportEntryFields<std::string>;
using ReportEntryView = ReportEntryFields<std::string_view>;

struct ReportGroup {
    std::string bow_class;
    std::string age_class;
    std::string gender;
    std::vector<ReportEntry> entries;
};

struct ReportData {
    std::string tournament_name;
    std::string tournament_location;
    std::string tournament_date;
    std::string tournament_organizer;
    std::string tournament_director;
    std::string referee;
    std::string generated_at;
    int32_t total_participants = 0;
    std::vector<ReportGroup> groups;
};

// Each writer appends the record's compact JSON object to `out`.
void serialize_tournament(std::string& out, const Tournament& tournament);
void serialize_country(std::string& out, const Country& country);
void serialize_class(std::string& out, const ClassRecord& record);
void serialize_participant(std::string& out, const Participant& participant);
void serialize_participant_view(std::string& out, const ParticipantView& participant);
void serialize_participant_stats(std::string& out, const ParticipantStats& stats);
void serialize_report_entry(std::string& out, const ReportEntry& entry);
void serialize_report_group(std::string& out, const ReportGroup& group);
void serialize_report_groups(std::string& out, const std::vector<ReportGroup>& groups);
void serialize_report_data(std::string& out, const ReportData& report);

// For a report written while its rows are read: an entry's members after
// "placement", without braces (its placement is known only once its group is
// ranked), and the group and report objects around lists that `write(out)`
// appends. The groups and entries of `report` and `group` are not used.
void serialize_report_entry_members(std::string& out, const ReportEntryView& entry);

template <class Write>
void serialize_report_group_with(std::string& out, const ReportGroup& group, Write&& write) {
    JsonObject(out)
        .member("bow_class", group.bow_class)
        .member("age_class", group.age_class)
        .member("gender", group.gender)
        .member_with("entries", write);
}

template <class Write>
void serialize_report_data_with(std::string& out, const ReportData& report, Write&& write) {
    JsonObject(out)
        .member("tournament_name", report.tournament_name)
        .member("tournament_location", report.tournament_location)
        .member("tournament_date", report.tournament_date)
        .member("tournament_organizer", report.tournament_organizer)
        .member("tournament_director", report.tournament_director)
        .member("referee", report.referee)
        .member("generated_at", report.generated_at)
        .member("total_participants", report.total_participants)
        .member_with("groups", write);
}

}  // namespace app_lib::models
