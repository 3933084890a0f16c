#pragma once

#include <string>

#include "db/connection.hpp"
#include "result.hpp"

namespace app_lib::commands::system {

// Repeats the schema set-up on the open connection (the interface calls it at boot).
Result<void> init_database(db::connection::Database& db);
// Whether anything stands at the database path; takes no lock.
Result<bool> check_database_exists();
// The executable's folder; takes no lock.
Result<std::string> get_exe_dir();

}  // namespace app_lib::commands::system
