#pragma once

#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "db/statement.hpp"
#include "result.hpp"

// The files of a backup or restore: the names beside the live database, the
// temporaries that become a file by a rename, and copies of a database. A
// copy of the live database is always made by the engine from the open
// connection: a descriptor of the live file opened and closed anywhere else in
// the process would drop every lock the connection holds on it.
namespace app_lib::db::backup_files {

namespace fs = std::filesystem;

// The first 16 bytes of every database file.
inline constexpr char kSqliteHeader[16] = "SQLite format 3";

// The platform's form of a system error: its message and "(os error N)".
std::string os_error_text(int code);

// An open file descriptor that closes itself.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool is_open() const { return fd_ >= 0; }
    int get() const { return fd_; }
    // Closing reports a failed write-back on some file systems; it must not be dropped.
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

// The engine's names for a database's write-ahead log and its index, and the
// copy of the live database kept while a restore replaces it.
fs::path wal_of(const fs::path& database);
fs::path shm_of(const fs::path& database);
fs::path pre_restore_of(const fs::path& database);

// A fresh name beside `target` for a file that is renamed into place when it
// is complete.
fs::path temporary_beside(const fs::path& target);
// Removes `file` and the journal, log and index the engine may have made for it.
void remove_with_engine_files(const fs::path& file);
// Removes what interrupted copies left in the database's folder. The
// pre-restore copy stays: after a crash it may hold the only copy of the data.
void remove_stale_temporaries(const fs::path& database);
// Removes what interrupted backups left in `folder`: the temporaries of files
// with one of `extensions`, as temporary_beside names them, that hold nothing
// or the start of a database, and the engine's files of such a temporary.
void remove_interrupted_copies(const fs::path& folder, std::span<const std::string_view> extensions);

// True for the live database, its log, its index and the pre-restore copy,
// however `candidate` spells them: by device and inode, or by resolved name
// for one that does not exist at the moment.
bool is_database_file(const fs::path& candidate, const fs::path& database);

// Copies the bytes of an open regular file that is no live database, from its
// start, into `target`, by way of a temporary beside it.
Result<void> copy_file_bytes(const FileDescriptor& source, const fs::path& target);
// Writes the database of `from` to `target` through the engine, by way of a
// temporary beside it that is removed when the copy fails.
Result<void> copy_database(const Connection& from, const fs::path& target);
// Puts the content of `from` in place of the content of `to` in one
// transaction of `to`: on failure `to` keeps all it had. The page sizes must
// match when `to` uses a write-ahead log.
Result<void> replace_content(const Connection& from, const Connection& to);

}  // namespace app_lib::db::backup_files
