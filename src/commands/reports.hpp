#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "models/json_text.hpp"
#include "result.hpp"

namespace app_lib::commands::reports {

using db::connection::Database;

// The result lists of a tournament: "overall", "winners" (three per group) or
// "guests", grouped by bow class, age class and gender label.
// The report as its JSON text.
Result<models::JsonText> generate_report(Database& db, std::string tournament_id, std::string report_type);

// The report SELECT for a report type ("overall", "winners" or "guests"),
// with ?1 for the tournament id; nullopt for any other type.
std::optional<std::string> report_select(std::string_view report_type);

// "Männlich" … for the report language "de" exactly, "Male" … otherwise; any
// gender that is not one of the three known ones reads as unknown.
std::string_view gender_label(std::optional<std::string_view> gender, std::string_view language);

}  // namespace app_lib::commands::reports
