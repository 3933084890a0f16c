#pragma once

#include <string>
#include <string_view>

#include "db/connection.hpp"
#include "result.hpp"

namespace app_lib::db::backup {

using connection::Database;

// False for a relative path and for one with a NUL character or a ".."
// component; looks at the text only, never at the file system.
bool is_safe_backup_path(std::string_view path);

// Writes a copy of the live database, every commit included, to `path`
// (extension sqlite, backup, bak or db).
Result<void> create_backup(Database& db, std::string path);

// A last check of the staged copy, already set up and found sound; its
// failure refuses the file as invalid with the check's text.
using StagedCheck = Result<void> (*)(Connection& staged);

// Puts the content of the SQLite file at `path`, migrated to the current
// schema, in place of the live database's, on the same connection; with
// the commits of the log beside it, which is read like the file and never
// changed. A file that holds schema objects the program does not make, is
// damaged, breaks its foreign keys, has a layout the commands cannot use or
// fails `accepts` is refused before anything of the live database changes.
Result<void> restore_backup(Database& db, std::string path, StagedCheck accepts);

}  // namespace app_lib::db::backup
