#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "db/statement.hpp"
#include "files/descriptor.hpp"
#include "result.hpp"

// The files of a backup or restore: the names beside the live database, the
// clean-up of the temporaries that interrupted copies left, and copies of a
// database. A copy of the live database is always made by the engine from the
// open connection: a descriptor of the live file opened and closed anywhere
// else in the process would drop every lock the connection holds on it.
namespace app_lib::db::backup_files {

namespace fs = std::filesystem;

// The first 16 bytes of every database file.
inline constexpr char kSqliteHeader[16] = "SQLite format 3";

// The engine's names for a database's write-ahead log and its index, and the
// copy of the live database kept while a restore replaces it.
fs::path wal_of(const fs::path& database);
fs::path shm_of(const fs::path& database);
fs::path pre_restore_of(const fs::path& database);

// Removes what interrupted copies left in the database's folder. The
// pre-restore copy stays: after a crash it may hold the only copy of the data.
// A temporary another copy of the program is writing stays too.
void remove_stale_temporaries(const fs::path& database);
// Removes what interrupted backups left in `folder`: the temporaries of files
// with one of `extensions` that hold nothing or the start of a database and
// that no copy of the program is still writing, and the engine's files of
// such a temporary.
void remove_interrupted_copies(const fs::path& folder, std::span<const std::string_view> extensions);

// True for the live database, its log, its index and the pre-restore copy,
// however `candidate` spells them: by device and inode, or by resolved name
// for one that does not exist at the moment.
bool is_database_file(const fs::path& candidate, const fs::path& database);
// The same for a file known by its identity alone.
bool is_database_identity(const files::FileIdentity& candidate, const fs::path& database);

// Writes the database of `from` to `target` through the engine, by way of a
// temporary beside it that is removed when the copy fails.
Result<void> copy_database(const Connection& from, const fs::path& target);
// Puts the content of `from` in place of the content of `to` in one
// transaction of `to`: on failure `to` keeps all it had. The page sizes must
// match when `to` uses a write-ahead log.
Result<void> replace_content(const Connection& from, const Connection& to);

}  // namespace app_lib::db::backup_files
