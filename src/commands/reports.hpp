#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "models/records.hpp"
#include "result.hpp"

namespace app_lib::commands::reports {

using db::connection::Database;

// The result lists of a tournament: "overall", "winners" (three per group) or
// "guests", grouped by bow class, age class and gender label.
Result<models::ReportData> generate_report(Database& db, std::string tournament_id, std::string report_type);

// The report SELECT for a report type ("overall", "winners" or "guests"),
// with ?1 for the tournament id; nullopt for any other type.
std::optional<std::string> report_select(std::string_view report_type);

// "Männlich" … for the report language "de" exactly, "Male" … otherwise; any
// gender that is not one of the three known ones reads as unknown.
std::string_view gender_label(const std::optional<std::string>& gender, std::string_view language);

// Orders a group by total, then 20s, then 18s (stable, so full ties keep their
// arrival order), numbers the placements 1…n and keeps the first `cut`.
std::vector<models::ReportEntry> rank_group(std::vector<models::ReportEntry> entries, std::optional<size_t> cut);

}  // namespace app_lib::commands::reports
