#include "commands/reports.hpp"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "commands/field_statements.hpp"
#include "commands/rows.hpp"
#include "commands/tournaments.hpp"
#include "models/ids.hpp"
#include "models/participant_table.hpp"
#include "models/records.hpp"

namespace app_lib::commands::reports {

namespace {

constexpr std::string_view kTournamentById = " WHERE id = ?1";

// The report SELECT around its one slot, the type's filter.
const std::string kReportSelectHead =
    "SELECT " + select_list(models::kReportEntryFields<std::string_view>, "p.") +
    " FROM participants p"
    " LEFT JOIN countries c ON p.country_id = c.id"
    " LEFT JOIN bow_classes bc ON p.bow_class_id = bc.id"
    " LEFT JOIN age_classes ac ON p.age_class_id = ac.id"
    " WHERE p.tournament_id = ?1 AND p.is_active = 1 ";
// Entries equal in total, 20s and 18s take consecutive places in the order of
// the list's names and then row ids, so that every read of a report (the page,
// its printout, the PDF and the certificates of the winners' cut) gives each
// archer the same place.
constexpr std::string_view kReportSelectTail =
    "\n         ORDER BY bow_class_name, age_class_name, p.gender,\n"
    "                  p.score_total DESC,\n"
    "                  (p.count_20s_r1 + p.count_20s_r2) DESC,\n"
    "                  (p.count_18s_r1 + p.count_18s_r2) DESC,\n"
    "                  p.last_name, p.first_name, p.rowid";

constexpr const char* kLanguageSelect = "SELECT value FROM settings WHERE key = 'language'";

struct ReportType {
    std::string_view name;
    std::string_view filter;
    std::optional<size_t> cut;
};

constexpr std::string_view kPaidNonGuests = "AND p.is_guest = 0 AND p.is_paid = 1";

const ReportType kReportTypes[] = {
    {"overall", kPaidNonGuests, std::nullopt},
    {"winners", kPaidNonGuests, 3},
    {"guests", "AND p.is_guest = 1", std::nullopt},
};

struct GenderLabels {
    std::string_view gender;
    std::string_view german;
    std::string_view english;
};

const GenderLabels kGenderLabels[] = {
    {"male", "M\u00e4nnlich", "Male"},
    {"female", "Weiblich", "Female"},
    {"diverse", "Divers", "Diverse"},
};
constexpr GenderLabels kUnknownLabels = {"unknown", "Unbekannt", "Unknown"};

const ReportType* find_report_type(std::string_view name) {
    for (const auto& type : kReportTypes) {
        if (type.name == name) return &type;
    }
    return nullptr;
}

Result<models::ReportEntryView> report_entry_from_row(db::Columns columns) {
    return read_fields<models::ReportEntryView>(columns, models::kReportEntryFields<std::string_view>);
}

// The labels follow the stored setting, not the language the interface shows;
// a missing or unreadable setting counts as German, the default.
std::string report_language(const db::Connection& connection) {
    auto statement = db::Statement::prepare(connection, kLanguageSelect);
    if (!statement) return "de";
    if (!statement->first_row()) return "de";
    auto columns = statement->columns();
    std::string language = columns.text(0);
    if (!columns.status()) return "de";
    return language;
}

std::string select_for(const ReportType& type) {
    std::string sql;
    sql.reserve(kReportSelectHead.size() + type.filter.size() + kReportSelectTail.size());
    sql.append(kReportSelectHead).append(type.filter).append(kReportSelectTail);
    return sql;
}

// What ranking needs of an entry, and where its JSON members lie in the
// text of all entries: a row is written out as it is read and not kept.
struct RankedEntry {
    int32_t total;
    int32_t twenties;
    int32_t eighteens;
    size_t members_at;
    size_t members_size;
};

// True when a ranks above b.
bool ranks_before(const RankedEntry& a, const RankedEntry& b) {
    return std::tie(a.total, a.twenties, a.eighteens) > std::tie(b.total, b.twenties, b.eighteens);
}

using GroupKey = std::tuple<std::string, std::string, std::string_view>;
using GroupKeyView = std::tuple<std::string_view, std::string_view, std::string_view>;
// Groups in byte order of their key; entries keep the query order inside each.
using Groups = std::map<GroupKey, std::vector<RankedEntry>, std::less<>>;

// Steps through the report rows, appends each entry's members to
// `members_text` and files it under its group. Rows arrive sorted by class
// names, so most rows belong to the group before.
Result<Groups> read_groups(const db::Connection& connection, std::string_view tournament_id, const ReportType& type,
                           std::string_view language, std::string& members_text) {
    auto statement = db::Statement::prepare(connection, select_for(type));
    PASS_ON_FAILURE(statement);
    statement->bind(1, tournament_id);
    Groups groups;
    std::vector<RankedEntry>* members = nullptr;
    GroupKeyView members_key;
    while (true) {
        auto more = statement->step();
        PASS_ON_FAILURE(more);
        if (!*more) break;
        auto entry = report_entry_from_row(statement->columns());
        PASS_ON_FAILURE(entry);
        GroupKeyView key{entry->bow_class_name, entry->age_class_name, gender_label(entry->gender, language)};
        if (!members || key != members_key) {
            auto found = groups.find(key);
            if (found == groups.end()) {
                found = groups.emplace(GroupKey{std::get<0>(key), std::get<1>(key), std::get<2>(key)},
                                       std::vector<RankedEntry>{})
                            .first;
            }
            members = &found->second;
            members_key = {std::get<0>(found->first), std::get<1>(found->first), std::get<2>(found->first)};
        }
        const size_t at = members_text.size();
        models::serialize_report_entry_members(members_text, *entry);
        members->push_back({entry->score_total, entry->count_20s_r1 + entry->count_20s_r2,
                            entry->count_18s_r1 + entry->count_18s_r2, at, members_text.size() - at});
    }
    return groups;
}

// Orders a group by total, then 20s, then 18s (stable, so full ties keep their
// arrival order) and keeps the first `cut`.
void rank_group(std::vector<RankedEntry>& entries, std::optional<size_t> cut) {
    // Groups of one stored gender arrive ranked already; only a group that
    // gathers several stored genders needs the merge.
    if (!std::is_sorted(entries.begin(), entries.end(), ranks_before)) {
        std::stable_sort(entries.begin(), entries.end(), ranks_before);
    }
    if (cut && entries.size() > *cut) entries.resize(*cut);
}

// The entries of a ranked group, numbered 1…n.
void write_entries(std::string& out, const std::vector<RankedEntry>& entries, std::string_view members) {
    out += '[';
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) out += ',';
        models::JsonObject(out)
            .member("placement", static_cast<int32_t>(i + 1))
            .members(members.substr(entries[i].members_at, entries[i].members_size));
    }
    out += ']';
}

}  // namespace

std::optional<std::string> report_select(std::string_view report_type) {
    const ReportType* type = find_report_type(report_type);
    if (!type) return std::nullopt;
    return select_for(*type);
}

std::string_view gender_label(std::optional<std::string_view> gender, std::string_view language) {
    const GenderLabels* labels = &kUnknownLabels;
    if (gender) {
        for (const auto& known : kGenderLabels) {
            if (known.gender == *gender) labels = &known;
        }
    }
    return language == "de" ? labels->german : labels->english;
}

Result<models::JsonText> generate_report(Database& db, std::string tournament_id, std::string report_type) {
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    const db::Connection& connection = guard->connection();

    // The tournament is read before the type is looked at, so an unknown id
    // answers "Query returned no rows" whatever the type.
    auto tournament_statement =
        db::Statement::prepare(connection, tournaments::tournament_select() + std::string(kTournamentById));
    PASS_ON_FAILURE(tournament_statement);
    auto tournament = tournaments::load_tournament(*tournament_statement, tournament_id);
    PASS_ON_FAILURE(tournament);

    const ReportType* type = find_report_type(report_type);
    if (!type) return fail("Unknown report type: " + report_type);

    // The language is read first so that rows can be grouped as they are read.
    // The entries' members go into the text that the thread keeps: it has
    // grown to the size of the longest report before and is not grown again.
    const std::string language = report_language(connection);
    models::KeptText members;
    auto groups = read_groups(connection, tournament_id, *type, language, members.text());
    PASS_ON_FAILURE(groups);

    models::ReportData report;
    report.tournament_name = std::move(tournament->name);
    report.tournament_location = std::move(tournament->location);
    report.tournament_date = std::move(tournament->date);
    report.tournament_organizer = std::move(tournament->organizer);
    report.tournament_director = std::move(tournament->tournament_director);
    report.referee = std::move(tournament->referee);
    // What the groups take in the answer, so it is written into one
    // allocation of its final size or a little more.
    size_t groups_size = 2;
    for (auto& [key, entries] : *groups) {
        rank_group(entries, type->cut);
        report.total_participants += static_cast<int32_t>(entries.size());
        groups_size += 64 + std::get<0>(key).size() + std::get<1>(key).size() + std::get<2>(key).size();
        for (const auto& entry : entries) groups_size += 32 + entry.members_size;
    }
    report.generated_at = models::now_timestamp();

    std::string out;
    out.reserve(1024 + report.tournament_name.size() + report.tournament_location.size() +
                report.tournament_organizer.size() + report.tournament_director.size() + report.referee.size() +
                groups_size);
    models::serialize_report_data_with(out, report, [&](std::string& list) {
        list += '[';
        for (auto group = groups->begin(); group != groups->end(); ++group) {
            if (group != groups->begin()) list += ',';
            models::ReportGroup header;
            header.bow_class = std::get<0>(group->first);
            header.age_class = std::get<1>(group->first);
            header.gender = std::get<2>(group->first);
            models::serialize_report_group_with(list, header, [&](std::string& entries) {
                write_entries(entries, group->second, members.text());
            });
        }
        list += ']';
    });
    return models::JsonText{std::move(out)};
}

}  // namespace app_lib::commands::reports
