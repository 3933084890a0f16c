#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/connection.hpp"
#include "models/input_records.hpp"
#include "result.hpp"

// A fixed name, though nothing here exports: the import and the demo data are known by it.
namespace app_lib::commands::import_export {

using db::connection::Database;

// Inserts every record as a new participant of the tournament in one
// transaction: all rows or none. Answers the number of rows written.
Result<int32_t> import_participants(Database& db, std::string tournament_id,
                                    std::vector<models::ParticipantFormData> participants);

// Adds the built-in demo countries, classes and 21 scored participants to the
// tournament in one transaction; countries and classes that the tournament
// already has by name are reused as they are.
Result<void> seed_demo_data(Database& db, std::string tournament_id);

}  // namespace app_lib::commands::import_export
