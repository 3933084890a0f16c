#include "db/backup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "db/schema.hpp"
#include "models/ids.hpp"

namespace app_lib::db::backup {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 4> kBackupExtensions = {".sqlite", ".backup", ".bak", ".db"};
constexpr char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
constexpr const char* kCheckpoint = "PRAGMA wal_checkpoint(TRUNCATE)";

// The platform's form of a system error: its message and "(os error N)".
std::string os_error_text(int code) {
    return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}
Error os_error() { return fail(os_error_text(errno)); }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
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

Result<size_t> read_some(const FileDescriptor& file, char* buffer, size_t size) {
    for (;;) {
        ssize_t got = ::read(file.get(), buffer, size);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) return os_error();
    }
}

Result<void> write_all(const FileDescriptor& file, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t put = ::write(file.get(), bytes, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return os_error();
        }
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return {};
}

Result<void> pump(const FileDescriptor& from, const FileDescriptor& to) {
    std::array<char, 1 << 16> buffer;
    for (;;) {
        auto got = read_some(from, buffer.data(), buffer.size());
        if (!got) return std::move(got).take_error();
        if (*got == 0) return {};
        if (auto put = write_all(to, buffer.data(), *got); !put) return put;
    }
}

// Copies the bytes only (no mode, owner or times: a read-only source must not
// make the copy read-only) into a new file beside `target`, then renames it
// into place, so `target` is always either its old content or the whole copy.
Result<void> copy_file_bytes(const fs::path& source, const fs::path& target) {
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.is_open()) return os_error();
    fs::path temporary = target;
    temporary += ".tmp-" + models::new_id().substr(0, 8);
    FileDescriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!out.is_open()) return os_error();
    Result<void> copied = pump(in, out);
    if (copied && ::fsync(out.get()) != 0) copied = os_error();
    if (copied && out.close() != 0) copied = os_error();
    if (copied && ::rename(temporary.c_str(), target.c_str()) != 0) copied = os_error();
    if (!copied) ::unlink(temporary.c_str());
    return copied;
}

fs::path with_suffix(const fs::path& file, std::string_view suffix) {
    fs::path named = file;
    named += std::string(suffix);
    return named;
}

// The engine's own names for a database's write-ahead log and its index.
fs::path wal_of(const fs::path& file) { return with_suffix(file, "-wal"); }
fs::path shm_of(const fs::path& file) { return with_suffix(file, "-shm"); }
fs::path pre_restore_of(const fs::path& file) { return fs::path(file).replace_extension("db.pre-restore"); }
fs::path staged_of(const fs::path& file) { return fs::path(file).replace_extension("db.restoring"); }

void remove_quietly(const fs::path& file) { ::unlink(file.c_str()); }

void remove_with_logs(const fs::path& file) {
    remove_quietly(file);
    remove_quietly(wal_of(file));
    remove_quietly(shm_of(file));
}

// The file the connection really works on.
fs::path live_file(const Connection& connection) {
    const char* name = sqlite3_db_filename(connection.get(), "main");
    return name && *name ? fs::path(name) : connection::db_path();
}

std::optional<std::pair<dev_t, ino_t>> identity(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

// By device and inode, so that a link, a "." or another spelling of the live
// files is caught as well as the name itself.
bool is_live_file(const fs::path& candidate, const fs::path& live) {
    auto id = identity(candidate);
    if (!id) return false;
    for (const auto& file : {live, wal_of(live), shm_of(live), pre_restore_of(live)}) {
        if (identity(file) == id) return true;
    }
    return false;
}

// The statement's row says whether the log was fully moved into the file; a
// busy reader or writer of another process can keep it from finishing.
Result<void> checkpoint(const Connection& connection) {
    auto statement = Statement::prepare(connection, kCheckpoint);
    if (!statement) return std::move(statement).take_error();
    auto row = statement->step();
    if (!row) return std::move(row).take_error();
    if (*row && sqlite3_column_int(statement->get(), 0) != 0) return fail(sqlite3_errstr(SQLITE_BUSY));
    return {};
}

bool has_backup_extension(const fs::path& path) {
    const std::string extension = path.extension().native();
    for (auto allowed : kBackupExtensions) {
        if (extension == allowed) return true;
    }
    return false;
}

Result<void> check_sqlite_header(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.is_open()) return fail("Failed to read backup file: " + os_error_text(errno));
    char header[sizeof kSqliteHeader];
    size_t filled = 0;
    while (filled < sizeof header) {
        auto got = read_some(file, header + filled, sizeof header - filled);
        if (!got) return fail("Failed to read backup file: " + got.error());
        if (*got == 0) return fail("Failed to read backup file: failed to fill whole buffer");
        filled += *got;
    }
    if (std::memcmp(header, kSqliteHeader, sizeof header) != 0) {
        return fail("Invalid backup file: not a SQLite database");
    }
    return {};
}

Result<Connection> open_configured(const fs::path& file) {
    auto opened = connection::open_file(file);
    if (!opened) return fail("Failed to reopen database: " + opened.error());
    if (auto configured = connection::configure(*opened); !configured) {
        return fail("Failed to configure database: " + configured.error());
    }
    return opened;
}

// Copies the backup to `staged` and proves it usable there: opened,
// configured and migrated like the live file, with everything moved out of
// its log into the file itself before the connection closes.
Result<void> prepare_staged_copy(const std::string& backup, const fs::path& staged) {
    remove_with_logs(staged);
    if (auto copied = copy_file_bytes(backup, staged); !copied) return fail("Restore failed: " + copied.error());
    auto opened = open_configured(staged);
    if (!opened) return std::move(opened).take_error();
    if (auto migrated = schema::init_schema(*opened); !migrated) return fail("Migration failed: " + migrated.error());
    if (auto flushed = checkpoint(*opened); !flushed) return fail("Migration failed: " + flushed.error());
    return {};
}

// The old connection is closed by now, so the state gets a connection on
// whatever the live file holds; if even that cannot be opened, the lock is
// marked failed so that no command reaches a closed connection.
void reconnect(connection::Database::Guard& guard, const fs::path& live) {
    remove_quietly(wal_of(live));
    remove_quietly(shm_of(live));
    if (auto opened = open_configured(live)) {
        guard.replace_connection(std::move(*opened));
    } else {
        guard.mark_failed();
    }
}

}  // namespace

bool is_safe_backup_path(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return false;
    for (const auto& component : fs::path(path)) {
        if (component == "..") return false;
    }
    return true;
}

Result<void> create_backup(Database& db, std::string path) {
    if (!has_backup_extension(path)) return fail("Invalid backup file extension");
    if (!is_safe_backup_path(path)) return fail("Invalid backup path");
    // The copy runs under the lock as well: a commit in between could
    // checkpoint into the file while it is being read.
    auto guard = db.lock();
    if (!guard) return std::move(guard).take_error();
    const fs::path live = live_file(guard->connection());
    if (is_live_file(path, live)) return fail("Invalid backup path");
    if (auto flushed = checkpoint(guard->connection()); !flushed) {
        return fail("WAL checkpoint failed: " + flushed.error());
    }
    const fs::path target(path);
    if (target.has_parent_path()) {
        std::error_code error;
        fs::create_directories(target.parent_path(), error);
        if (error) return fail(os_error_text(error.value()));
    }
    return copy_file_bytes(live, target);
}

Result<void> restore_backup(Database& db, std::string path) {
    // Held from the first check to the last step: the live file is replaced
    // only while no command can use the connection.
    auto guard = db.lock();
    if (!guard) return std::move(guard).take_error();
    struct stat info {};
    if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) {
        return fail("Backup file does not exist");
    }
    const fs::path live = live_file(guard->connection());
    if (!is_safe_backup_path(path) || is_live_file(path, live)) return fail("Invalid backup path");
    if (auto header = check_sqlite_header(path); !header) return header;

    // Not completing is no failure here: the pre-restore copy is only a
    // fallback, and closing the old connection moves the rest into the file.
    (void)checkpoint(guard->connection());
    const fs::path pre_restore = pre_restore_of(live);
    if (auto saved = copy_file_bytes(live, pre_restore); !saved) return fail("Pre-restore backup failed: " + saved.error());

    const fs::path staged = staged_of(live);
    if (auto prepared = prepare_staged_copy(path, staged); !prepared) {
        remove_with_logs(staged);
        return prepared;
    }

    // The engine's files must never be swapped under an open connection, so
    // the old one is closed first; closing also moves its log into its file.
    guard->replace_connection(Connection{});
    if (::rename(staged.c_str(), live.c_str()) != 0) {
        Error failure = fail("Restore failed: " + os_error_text(errno));
        remove_with_logs(staged);
        reconnect(*guard, live);
        return failure;
    }
    remove_quietly(wal_of(live));
    remove_quietly(shm_of(live));
    auto opened = open_configured(live);
    if (!opened) {
        (void)copy_file_bytes(pre_restore, live);
        reconnect(*guard, live);
        return std::move(opened).take_error();
    }
    guard->replace_connection(std::move(*opened));
    remove_quietly(pre_restore);
    return {};
}

}  // namespace app_lib::db::backup
