#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "db/connection.hpp"
#include "result.hpp"

namespace app_lib::commands::settings {

// One member per row of the settings table; no order is promised.
using SettingsMap = std::unordered_map<std::string, std::string>;

// The stored value, or nothing when there is no row or the read fails.
Result<std::optional<std::string>> get_setting(db::connection::Database& db, const std::string& key);
// Only the six setting keys are writable; the value is stored as sent.
Result<void> set_setting(db::connection::Database& db, const std::string& key, const std::string& value);
Result<SettingsMap> get_all_settings(db::connection::Database& db);

}  // namespace app_lib::commands::settings
