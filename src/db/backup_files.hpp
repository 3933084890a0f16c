#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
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
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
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

// A new, empty file with a fresh name beside the file it is to become, open
// for reading and writing. Its writer claims it with an advisory lock for as
// long as this lives: the clean-ups of every copy of the program pass over a
// claimed temporary, so one copy never removes what another is still
// writing. The lock is an open-file-description lock on a byte far beyond
// any the engine locks, so it neither meets the engine's own locks on the
// same file nor goes when some other descriptor of the file is closed; it
// goes with the process, so a killed writer's temporary is cleared later.
class Temporary {
public:
    // In the folder of `target`, opened by its name.
    static Result<Temporary> beside(const fs::path& target, mode_t mode = 0644);
    // In `folder`, a descriptor of the folder of `target` (copied, so the
    // caller keeps its own).
    static Result<Temporary> in_folder(int folder, const fs::path& target, mode_t mode);

    const fs::path& path() const { return path_; }
    int file() const { return file_.get(); }
    // Gives the temporary the name of the file it was made for, in the same folder.
    Result<void> rename_into_place() const;
    // A new, empty file of the engine for the temporary ("-wal", say), made
    // before the engine opens it; removed with the temporary.
    Result<FileDescriptor> engine_file(std::string_view suffix) const;
    // Removes the engine's files of the temporary, then the temporary.
    void remove() const;

private:
    Temporary(FileDescriptor folder, std::string name, std::string target_name, fs::path path, FileDescriptor file)
        : folder_(std::move(folder)),
          name_(std::move(name)),
          target_name_(std::move(target_name)),
          path_(std::move(path)),
          file_(std::move(file)) {}

    FileDescriptor folder_;
    std::string name_;
    std::string target_name_;
    fs::path path_;
    FileDescriptor file_;
};

// Removes what interrupted copies left in the database's folder. The
// pre-restore copy stays: after a crash it may hold the only copy of the data.
// A temporary another copy of the program is writing stays too.
void remove_stale_temporaries(const fs::path& database);
// Removes what interrupted backups left in `folder`: the temporaries of files
// with one of `extensions`, as Temporary names them, that hold nothing or the
// start of a database and that no copy of the program is still writing, and
// the engine's files of such a temporary.
void remove_interrupted_copies(const fs::path& folder, std::span<const std::string_view> extensions);

// A file's device and inode, which name it under any of its names.
using FileIdentity = std::pair<dev_t, ino_t>;
std::optional<FileIdentity> identity_of(int file);
// Following links.
std::optional<FileIdentity> identity_of(const fs::path& file);

// True for the live database, its log, its index and the pre-restore copy,
// however `candidate` spells them: by device and inode, or by resolved name
// for one that does not exist at the moment.
bool is_database_file(const fs::path& candidate, const fs::path& database);
// The same for a file known by its identity alone.
bool is_database_identity(const FileIdentity& candidate, const fs::path& database);

// Copies the first `length` bytes of an open regular file that is no live
// database (fewer when it is shorter) into the new, empty file `target`
// (bytes only: no mode, owner or times), and makes sure they are on the disk.
Result<void> fill_from(const FileDescriptor& source, off_t length, int target);
// Writes the database of `from` to `target` through the engine, by way of a
// temporary beside it that is removed when the copy fails.
Result<void> copy_database(const Connection& from, const fs::path& target);
// Puts the content of `from` in place of the content of `to` in one
// transaction of `to`: on failure `to` keeps all it had. The page sizes must
// match when `to` uses a write-ahead log.
Result<void> replace_content(const Connection& from, const Connection& to);

}  // namespace app_lib::db::backup_files
