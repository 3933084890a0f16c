#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "db/backup_files.hpp"
#include "files/descriptor.hpp"
#include "result.hpp"

// The file a restore is asked to take, and its write-ahead log: opened for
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

// The log beside the chosen file (its name with "-wal"), holding commits not
// yet moved into the file when the folder was copied from a running program;
// nullopt when there is none or it holds no frame the engine would read.
// `length` ends at the last frame of the log's current run. Fails for a log
// that is there but cannot be read, and with "Invalid backup path" for one
// that is no regular file or is one of the live database's files.
Result<std::optional<Source>> open_log(const std::string& path, const std::filesystem::path& live);

}  // namespace app_lib::db::backup_source
