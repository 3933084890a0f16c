#pragma once

#include <string>
#include <vector>

#include "db/connection.hpp"
#include "models/input_records.hpp"
#include "models/records.hpp"
#include "result.hpp"

// A tournament's countries, bow classes and age classes: plain named lists
// whose rules (unique names, existing tournament, what a delete does to the
// participants) the schema enforces.
namespace app_lib::commands::classifications {

using db::connection::Database;

Result<std::vector<models::Country>> get_countries(Database& db, std::string tournament_id);
Result<models::Country> create_country(Database& db, std::string tournament_id, models::CountryFormData data);
Result<models::Country> update_country(Database& db, std::string id, models::CountryFormData data);
Result<void> delete_country(Database& db, std::string id);

Result<std::vector<models::BowClass>> get_bow_classes(Database& db, std::string tournament_id);
Result<models::BowClass> create_bow_class(Database& db, std::string tournament_id, models::BowClassFormData data);
Result<models::BowClass> update_bow_class(Database& db, std::string id, models::BowClassFormData data);
Result<void> delete_bow_class(Database& db, std::string id);

Result<std::vector<models::AgeClass>> get_age_classes(Database& db, std::string tournament_id);
Result<models::AgeClass> create_age_class(Database& db, std::string tournament_id, models::AgeClassFormData data);
Result<models::AgeClass> update_age_class(Database& db, std::string id, models::AgeClassFormData data);
Result<void> delete_age_class(Database& db, std::string id);

}  // namespace app_lib::commands::classifications
