#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "models/input_records.hpp"
#include "models/records.hpp"
#include "result.hpp"

namespace app_lib::commands::tournaments {

using db::connection::Database;

// The tournament's columns in the order of its table of fields, from the
// tournaments table; formed statements append their clause.
const std::string& tournament_select();

Result<models::Tournament> tournament_from_row(db::Columns columns);
// Runs a statement prepared with those columns and one ?1 for the id; the
// first row is the tournament.
Result<models::Tournament> load_tournament(db::Statement& statement, std::string_view id);

Result<std::vector<models::Tournament>> get_tournaments(Database& db);
Result<models::Tournament> create_tournament(Database& db, models::TournamentFormData data);
Result<models::Tournament> update_tournament(Database& db, std::string id, models::TournamentFormData data);
Result<void> delete_tournament(Database& db, std::string id);
Result<std::optional<models::Tournament>> get_active_tournament(Database& db);
Result<void> set_active_tournament(Database& db, std::string id);

}  // namespace app_lib::commands::tournaments
