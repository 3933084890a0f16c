#pragma once

#include <string>

#include "db/connection.hpp"
#include "result.hpp"

namespace app_lib::commands::restore {

using db::connection::Database;

// The data store's restore, with the commands' own writes tried on the staged
// copy first: a file of a newer layout that would refuse them (a column they
// do not fill, a check their values fail) is refused before it replaces
// anything.
Result<void> restore_backup(Database& db, std::string path);

// Runs the commands that add or change a tournament, a country, a bow class,
// an age class, a participant, a score and a setting on `staged`, in one
// transaction that is rolled back; the engine's message of the first that
// fails. The connection is back in `staged` afterwards.
Result<void> try_program_writes(db::Connection& staged);

}  // namespace app_lib::commands::restore
