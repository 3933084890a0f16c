#pragma once

#include <string>
#include <string_view>

#include "db/connection.hpp"
#include "result.hpp"

namespace app_lib::db::backup {

using connection::Database;

// False for a path with a NUL character or a ".." component; looks at the
// text only, never at the file system.
bool is_safe_backup_path(std::string_view path);

// Writes a copy of the live database file, with every commit moved in from
// the write-ahead log, to `path` (extension sqlite, backup, bak or db).
Result<void> create_backup(Database& db, std::string path);

// Puts the SQLite file at `path` in the live database's place, migrated to the
// current schema, and switches the state to a connection on it. Until the new
// file is known to open and migrate, the live file and connection stay as
// they were.
Result<void> restore_backup(Database& db, std::string path);

}  // namespace app_lib::db::backup
