#include "db/backup.hpp"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "db/backup_check.hpp"
#include "db/backup_files.hpp"
#include "db/backup_source.hpp"
#include "db/layout_check.hpp"
#include "db/live_file.hpp"
#include "db/schema.hpp"
#include "files/descriptor.hpp"
#include "files/temporary.hpp"

namespace app_lib::db::backup {

namespace fs = std::filesystem;
using namespace backup_files;
using files::fill_from;
using files::os_error_text;
using files::Temporary;

namespace {

constexpr std::array<std::string_view, 4> kBackupExtensions = {".sqlite", ".backup", ".bak", ".db"};
constexpr std::string_view kInvalidBackup = "Invalid backup file: ";
using backup_source::kInvalidPath;
using backup_source::Source;

// The file the connection really works on.
fs::path live_file(const Connection& connection) {
    const char* name = sqlite3_db_filename(connection.get(), "main");
    return name && *name ? fs::path(name) : connection::db_path();
}

bool has_backup_extension(const fs::path& path) {
    const std::string extension = path.extension().native();
    for (auto allowed : kBackupExtensions) {
        if (extension == allowed) return true;
    }
    return false;
}

// A pipe, socket or device: nothing a backup is read from or may replace.
bool is_special_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

Result<int64_t> pragma_number(const Connection& connection, const char* pragma) {
    auto statement = Statement::prepare(connection, pragma);
    PASS_ON_FAILURE(statement);
    PASS_ON_FAILURE(statement->first_row());
    return sqlite3_column_int64(statement->get(), 0);
}

Result<int> page_size(const Connection& connection) {
    auto size = pragma_number(connection, "PRAGMA page_size");
    PASS_ON_FAILURE(size);
    return static_cast<int>(*size);
}

// The system's and the engine's words for a disk or a quota that is full.
constexpr std::string_view kOutOfRoom[] = {"(os error 28)", "(os error 122)", "database or disk is full"};

bool for_want_of_room(const std::string& error) {
    for (auto words : kOutOfRoom) {
        if (error.find(words) != std::string::npos) return true;
    }
    return false;
}

std::string megabytes(int64_t bytes) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return shown;
}

// A restore writes three files' worth beside the database: the staged copy
// of the backup, the safety copy of the live content, and the log through
// which the new content replaces the old, about as large as the backup.
std::string room_needed(const fs::path& live, const Connection& live_connection, int64_t backup_bytes) {
    auto pages = pragma_number(live_connection, "PRAGMA page_count");
    auto size = pragma_number(live_connection, "PRAGMA page_size");
    const int64_t live_bytes = pages && size ? *pages * *size : 0;
    const int64_t needed = 2 * backup_bytes + live_bytes;
    struct statvfs disk {};
    const fs::path folder = live.parent_path().empty() ? fs::path(".") : live.parent_path();
    const int64_t free = ::statvfs(folder.c_str(), &disk) == 0 ? static_cast<int64_t>(disk.f_bavail) * disk.f_frsize : 0;
    return "; a restore needs " + megabytes(needed) + " free in " + folder.string() + ", " + megabytes(free) +
           " are free";
}

// The page copy into the live file takes the pages as they are, text
// included, so a file whose text is in another encoding would leave the live
// connection reading it as its own.
Result<void> check_encoding(const Connection& staged, const Connection& live) {
    auto wanted = layout_check::rows(live, "PRAGMA encoding");
    PASS_ON_FAILURE(wanted);
    auto found = layout_check::rows(staged, "PRAGMA encoding");
    PASS_ON_FAILURE(found);
    if (*found == *wanted) return {};
    const auto name = [](const std::vector<layout_check::Row>& rows) { return rows.empty() ? "" : rows[0].at(0); };
    return fail("its text is stored as " + name(*found) + ", the program's as " + name(*wanted));
}

// The engine copies pages into a database with a write-ahead log only at the
// same page size, so the staged copy takes the live file's; and it copies
// free pages too, so a file with any is rebuilt from its rows first and the
// live file grows by no more than the data. The copy is a temporary of our
// own, so the rebuild keeps no journal (and the engine changes the page size
// only outside a log).
Result<void> compact(Connection& staged, int wanted) {
    auto current = page_size(staged);
    PASS_ON_FAILURE(current);
    auto free_pages = pragma_number(staged, "PRAGMA freelist_count");
    PASS_ON_FAILURE(free_pages);
    if (*current == wanted && *free_pages == 0) return {};
    const std::string rebuild = "PRAGMA journal_mode=DELETE; PRAGMA journal_mode=OFF; PRAGMA page_size=" +
                                std::to_string(wanted) + "; VACUUM;";
    return staged.execute_batch(rebuild.c_str());
}

// The chosen file with its log or its rollback journal as the engine finds
// them side by side, so what is restored is what the engine reads of them;
// the log's index is not taken: the engine builds it anew from the log, and
// a copied one may describe another state of it.
Result<void> stage_companion(const std::optional<Source>& source, std::string_view suffix, const Temporary& staged) {
    if (!source) return {};
    auto staged_file = staged.engine_file(suffix);
    PASS_ON_FAILURE(staged_file);
    return fill_from(source->file, source->length, staged_file->get());
}

Result<void> stage(const Source& backup, const backup_source::Companions& companions, const Temporary& staged) {
    PASS_ON_FAILURE(stage_companion(companions.log, "-wal", staged));
    PASS_ON_FAILURE(stage_companion(companions.journal, "-journal", staged));
    return fill_from(backup.file, backup.length, staged.file());
}

// Copies the backup to `staged` and proves it sound there: made only of what
// the program makes itself (looked at first, before anything of the file's
// own can run), undamaged, set up and migrated like the live file, its keys
// holding and its layout the one the commands use. Nothing of the live
// database is touched on the way.
Result<Connection> prepare_staged_copy(const Source& backup, const backup_source::Companions& companions,
                                       const Temporary& staged, const Connection& live, StagedCheck accepts) {
    auto live_page_size = page_size(live);
    PASS_ON_FAILURE_WITH("Restore failed: ", live_page_size);
    PASS_ON_FAILURE_WITH("Restore failed: ", stage(backup, companions, staged));
    auto opened = connection::open_file(staged.path());
    PASS_ON_FAILURE_WITH("Failed to reopen database: ", opened);
    PASS_ON_FAILURE_WITH("Failed to configure database: ", connection::configure(*opened));
    PASS_ON_FAILURE_WITH(kInvalidBackup, check_encoding(*opened, live));
    // A damaged cell is then named as such instead of being read past its page.
    PASS_ON_FAILURE_WITH("Failed to configure database: ", opened->execute_batch("PRAGMA cell_size_check=ON;"));
    PASS_ON_FAILURE_WITH(kInvalidBackup, layout_check::check_objects(*opened));
    PASS_ON_FAILURE_WITH(kInvalidBackup, backup_check::check_pages(*opened));
    PASS_ON_FAILURE_WITH("Migration failed: ", schema::init_schema(*opened));
    PASS_ON_FAILURE_WITH(kInvalidBackup, backup_check::check_contents(*opened));
    PASS_ON_FAILURE_WITH(kInvalidBackup, accepts(*opened));
    PASS_ON_FAILURE_WITH("Restore failed: ", compact(*opened, *live_page_size));
    return opened;
}

}  // namespace

bool is_safe_backup_path(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return false;
    const fs::path file(path);
    if (!file.is_absolute()) return false;
    for (const auto& component : file) {
        if (component == "..") return false;
    }
    return true;
}

Result<void> create_backup(Database& db, std::string path) {
    if (!has_backup_extension(path)) return fail("Invalid backup file extension");
    if (!is_safe_backup_path(path) || is_special_file(path)) return fail(kInvalidPath);
    // The copy is written under a longer name first.
    if (const size_t longest = files::longest_target_name(); fs::path(path).filename().native().size() > longest) {
        return fail("Invalid backup file name: longer than " + std::to_string(longest) + " bytes");
    }
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    if (is_database_file(path, live_file(guard->connection()))) return fail(kInvalidPath);
    // The copy is read through the connection, log included, so it needs no
    // checkpoint; one is tried only to keep the log short, and a full disk or
    // a reader of another process that keeps it from finishing changes
    // nothing: the copy goes to another disk as well.
    if (auto* live = guard->connection().live_file()) live->checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
    const fs::path target(path);
    PASS_ON_FAILURE(files::make_folders(target.parent_path()));
    remove_interrupted_copies(target.parent_path(), kBackupExtensions);
    return copy_database(guard->connection(), target);
}

Result<void> restore_backup(Database& db, std::string path, StagedCheck accepts) {
    // Held from the first check to the last step: no command may use the
    // connection while its content is replaced.
    auto guard = db.lock();
    PASS_ON_FAILURE(guard);
    struct stat info {};
    if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0) {
        return fail("Backup file does not exist");
    }
    const Connection& live_connection = guard->connection();
    const fs::path live = live_file(live_connection);
    if (!is_safe_backup_path(path) || is_database_file(path, live) || is_special_file(path)) return fail(kInvalidPath);
    auto backup = backup_source::open_database(path);
    PASS_ON_FAILURE(backup);
    auto companions = backup_source::open_companions(path, live, *backup);
    PASS_ON_FAILURE(companions);

    // Claimed until it and the engine's files of it are gone: a copy of the
    // program that starts meanwhile leaves them alone.
    auto staged = Temporary::beside(live);
    PASS_ON_FAILURE_WITH("Restore failed: ", staged);
    const fs::path pre_restore = pre_restore_of(live);
    bool kept_old_content = false;
    Result<void> restored = [&]() -> Result<void> {
        auto prepared = prepare_staged_copy(*backup, *companions, *staged, live_connection, accepts);
        PASS_ON_FAILURE(prepared);
        // The old content, kept until the new one is in place: a crash in
        // between leaves it beside the database.
        PASS_ON_FAILURE_WITH("Pre-restore backup failed: ", copy_database(live_connection, pre_restore));
        kept_old_content = true;
        PASS_ON_FAILURE_WITH("Restore failed: ", replace_content(*prepared, live_connection));
        return {};
    }();
    staged->remove();
    // The new content replaces the old in one transaction, so after a refusal
    // the live file holds all the copy holds, which would only take the room
    // the next restore needs.
    if (kept_old_content) ::unlink(pre_restore.c_str());
    if (!restored && for_want_of_room(restored.error())) {
        int64_t backup_bytes = backup->length;
        for (const auto* companion : {&companions->log, &companions->journal}) {
            if (*companion) backup_bytes += (*companion)->length;
        }
        return fail(restored.error() + room_needed(live, live_connection, backup_bytes));
    }
    return restored;
}

}  // namespace app_lib::db::backup
