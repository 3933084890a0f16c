#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "db/backup_files.hpp"
#include "files/descriptor.hpp"
#include "result.hpp"

// The file a restore is asked to take, and its log or journal: opened for
// reading only, never written, and measured by what the engine would read of
// them, so a file that claims little and is large (a sparse one, say) costs
// no more than it holds.
namespace app_lib::db::backup_source {

using files::FileDescriptor;

inline constexpr const char* kInvalidPath = "Invalid backup path";

// Part of a file, from its start.
struct Source {
    FileDescriptor file;
    off_t length;
};

// The chosen file, when it is a regular file that begins with the database
// header; `length` is what the engine reads of it as a database. Fails with
// the restore's texts for an unreadable file, a folder, a pipe, socket or
// device, a short file and one of another kind.
Result<Source> open_database(const std::string& path);

// The files the engine reads beside a database, each opened for reading
// only, and nullopt when it is not there or holds nothing the engine reads.
// The log (its name with "-wal") holds commits not yet moved into the file
// when the folder was copied from a running program; its `length` ends at
// the last frame of the log's current run. The rollback journal (its name
// with "-journal") holds the pages a transaction that never ended had not
// yet changed, which the engine plays back before it reads anything; its
// `length` ends where the pages its header counts would.
struct Companions {
    std::optional<Source> log;
    std::optional<Source> journal;
};

// With a journal, `database` is taken whole: its header may be one the
// unfinished transaction wrote. Fails for a companion that is there but
// cannot be read, and with "Invalid backup path" for one that is no regular
// file or is one of the live database's files.
Result<Companions> open_companions(const std::string& path, const std::filesystem::path& live, Source& database);

}  // namespace app_lib::db::backup_source
