#pragma once

#include <string>

#include "db/connection.hpp"
#include "result.hpp"

namespace app_lib::commands::restore {

using db::connection::Database;

// The data store's restore, with the commands' own reads and writes tried on
// the staged copy first: a file whose values the reads refuse (a text held as
// a blob, a number as text, a total out of range, settings far too large for
// the start to read) or of a newer layout that would refuse the writes (a
// column they do not fill, a check their values fail) is refused before it
// replaces anything.
Result<void> restore_backup(Database& db, std::string path);

// Reads the settings and every tournament with its countries, classes and
// participants through the commands that read them, then runs the commands
// that add or change a tournament, a country, a bow class, an age class, a
// participant, a score and a setting on `staged`, in one transaction that is
// rolled back; the message of the first that fails. The connection is back in
// `staged` afterwards.
Result<void> try_program_use(db::Connection& staged);

}  // namespace app_lib::commands::restore
