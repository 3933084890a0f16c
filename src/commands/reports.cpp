#include "commands/reports.hpp"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "commands/tournaments.hpp"
#include "models/ids.hpp"

namespace app_lib::commands::reports {

namespace {

constexpr std::string_view kTournamentById = " WHERE id = ?1";

// The report SELECT around its one slot, the type's filter. Names of missing
// classes become "—" so that such participants still group and sort together.
constexpr std::string_view kReportSelectHead =
    "SELECT p.id, p.first_name, p.last_name, p.club, p.gender,\n"
    "                COALESCE(c.name, '') as country_name,\n"
    "                COALESCE(c.abbreviation, '') as country_abbreviation,\n"
    "                c.flag_code as country_flag_code,\n"
    "                COALESCE(bc.name, '\u2014') as bow_class_name,\n"
    "                COALESCE(ac.name, '\u2014') as age_class_name,\n"
    "                p.count_20s_r1, p.count_18s_r1, p.count_20s_r2, p.count_18s_r2,\n"
    "                p.score_round1, p.score_round2, p.score_total,\n"
    "                p.has_license, p.is_guest\n"
    "         FROM participants p\n"
    "         LEFT JOIN countries c ON p.country_id = c.id\n"
    "         LEFT JOIN bow_classes bc ON p.bow_class_id = bc.id\n"
    "         LEFT JOIN age_classes ac ON p.age_class_id = ac.id\n"
    "         WHERE p.tournament_id = ?1 AND p.is_active = 1 ";
constexpr std::string_view kReportSelectTail =
    "\n         ORDER BY bow_class_name, age_class_name, p.gender,\n"
    "                  p.score_total DESC,\n"
    "                  (p.count_20s_r1 + p.count_20s_r2) DESC,\n"
    "                  (p.count_18s_r1 + p.count_18s_r2) DESC";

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

Result<models::ReportEntry> report_entry_from_row(db::Columns columns) {
    models::ReportEntry entry;
    entry.participant_id = columns.text(0);
    entry.first_name = columns.text(1);
    entry.last_name = columns.text(2);
    entry.club = columns.text(3);
    entry.gender = columns.optional_text(4);
    entry.country_name = columns.text(5);
    entry.country_abbreviation = columns.text(6);
    entry.country_flag_code = columns.optional_text(7);
    entry.bow_class_name = columns.text(8);
    entry.age_class_name = columns.text(9);
    entry.count_20s_r1 = columns.int32(10);
    entry.count_18s_r1 = columns.int32(11);
    entry.count_20s_r2 = columns.int32(12);
    entry.count_18s_r2 = columns.int32(13);
    entry.score_round1 = columns.int32(14);
    entry.score_round2 = columns.int32(15);
    entry.score_total = columns.int32(16);
    entry.has_license = columns.int32(17) != 0;
    entry.is_guest = columns.int32(18) != 0;
    if (auto status = columns.status(); !status) return std::move(status).take_error();
    return entry;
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

using GroupKey = std::tuple<std::string, std::string, std::string_view>;
using GroupKeyView = std::tuple<std::string_view, std::string_view, std::string_view>;
// Groups in byte order of their key; entries keep the query order inside each.
using Groups = std::map<GroupKey, std::vector<models::ReportEntry>, std::less<>>;

// Steps through the report rows and appends each entry to its group. Rows
// arrive sorted by class names, so most rows belong to the group before.
Result<Groups> read_groups(const db::Connection& connection, std::string_view tournament_id, const ReportType& type,
                           std::string_view language) {
    auto statement = db::Statement::prepare(connection, select_for(type));
    if (!statement) return std::move(statement).take_error();
    statement->bind(1, tournament_id);
    Groups groups;
    std::vector<models::ReportEntry>* members = nullptr;
    GroupKeyView members_key;
    while (true) {
        auto more = statement->step();
        if (!more) return std::move(more).take_error();
        if (!*more) break;
        auto entry = report_entry_from_row(statement->columns());
        if (!entry) return std::move(entry).take_error();
        GroupKeyView key{entry->bow_class_name, entry->age_class_name, gender_label(entry->gender, language)};
        if (!members || key != members_key) {
            auto found = groups.find(key);
            if (found == groups.end()) {
                found = groups.emplace(GroupKey{std::get<0>(key), std::get<1>(key), std::get<2>(key)},
                                       std::vector<models::ReportEntry>{})
                            .first;
            }
            members = &found->second;
            members_key = {std::get<0>(found->first), std::get<1>(found->first), std::get<2>(found->first)};
        }
        members->push_back(std::move(*entry));
    }
    return groups;
}

int32_t twenties(const models::ReportEntry& entry) { return entry.count_20s_r1 + entry.count_20s_r2; }
int32_t eighteens(const models::ReportEntry& entry) { return entry.count_18s_r1 + entry.count_18s_r2; }

// True when a ranks above b.
bool ranks_before(const models::ReportEntry& a, const models::ReportEntry& b) {
    return std::make_tuple(a.score_total, twenties(a), eighteens(a)) >
           std::make_tuple(b.score_total, twenties(b), eighteens(b));
}

}  // namespace

std::optional<std::string> report_select(std::string_view report_type) {
    const ReportType* type = find_report_type(report_type);
    if (!type) return std::nullopt;
    return select_for(*type);
}

std::string_view gender_label(const std::optional<std::string>& gender, std::string_view language) {
    const GenderLabels* labels = &kUnknownLabels;
    if (gender) {
        for (const auto& known : kGenderLabels) {
            if (known.gender == *gender) labels = &known;
        }
    }
    return language == "de" ? labels->german : labels->english;
}

std::vector<models::ReportEntry> rank_group(std::vector<models::ReportEntry> entries, std::optional<size_t> cut) {
    // Groups of one stored gender arrive ranked already; only a group that
    // gathers several stored genders needs the merge.
    if (!std::is_sorted(entries.begin(), entries.end(), ranks_before)) {
        std::stable_sort(entries.begin(), entries.end(), ranks_before);
    }
    for (size_t i = 0; i < entries.size(); ++i) entries[i].placement = static_cast<int32_t>(i + 1);
    if (cut && entries.size() > *cut) entries.resize(*cut);
    return entries;
}

Result<models::ReportData> generate_report(Database& db, std::string tournament_id, std::string report_type) {
    auto guard = db.lock();
    if (!guard) return std::move(guard).take_error();
    const db::Connection& connection = guard->connection();

    // The tournament is read before the type is looked at, so an unknown id
    // answers "Query returned no rows" whatever the type.
    auto tournament_statement =
        db::Statement::prepare(connection, std::string(tournaments::kTournamentSelect).append(kTournamentById));
    if (!tournament_statement) return std::move(tournament_statement).take_error();
    auto tournament = tournaments::load_tournament(*tournament_statement, tournament_id);
    if (!tournament) return std::move(tournament).take_error();

    const ReportType* type = find_report_type(report_type);
    if (!type) return fail("Unknown report type: " + report_type);

    // The language is read first so that rows can be grouped as they are read.
    const std::string language = report_language(connection);
    auto groups = read_groups(connection, tournament_id, *type, language);
    if (!groups) return std::move(groups).take_error();

    models::ReportData report;
    report.tournament_name = std::move(tournament->name);
    report.tournament_location = std::move(tournament->location);
    report.tournament_date = std::move(tournament->date);
    report.tournament_organizer = std::move(tournament->organizer);
    report.tournament_director = std::move(tournament->tournament_director);
    report.referee = std::move(tournament->referee);
    for (auto& [key, members] : *groups) {
        auto& group = report.groups.emplace_back();
        group.bow_class = std::get<0>(key);
        group.age_class = std::get<1>(key);
        group.gender = std::get<2>(key);
        group.entries = rank_group(std::move(members), type->cut);
        report.total_participants += static_cast<int32_t>(group.entries.size());
    }
    report.generated_at = models::now_timestamp();
    return report;
}

}  // namespace app_lib::commands::reports
