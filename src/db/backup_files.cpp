/*
 * Names the files that sit beside a database, sweeps up what broken-off copies left, tells whether
 * a path is one of the database's own files, and copies pages between open connections. Both
 * sweeps hand a name filter and a content filter to the shared temporaries code, so a file goes
 * only when it passes both. Both copy functions end in the same page copy; the one that writes a
 * file puts a temporary and a rename around it.
 */
#include "db/backup_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "db/connection.hpp"
#include "files/temporary.hpp"

namespace app_lib::db::backup_files {

namespace {

using files::identity_of;
using files::Temporary;
using files::TemporaryName;

// The staging name of earlier versions, which a killed restore left behind.
constexpr std::string_view kOldStagingSuffix = ".restoring";

// Empty, or beginning with the database header: a copy the engine was writing.
bool holds_nothing_or_a_database(int file) {
    struct stat info {};
    if (::fstat(file, &info) != 0) return false;
    if (info.st_size == 0) return true;
    char header[sizeof kSqliteHeader];
    // A file of 1 to 15 bytes reads short and so fails the test. The 16 bytes compared include the
    // text's closing NUL.
    return ::pread(file, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
           std::memcmp(header, kSqliteHeader, sizeof header) == 0;
}

// In the database's own folder the name alone decides.
bool any_content(int) { return true; }

fs::path resolved(const fs::path& file) {
    std::error_code ignored;
    // Follows links in the part of the path that exists and keeps the rest, so a missing log still
    // gets a comparable name.
    auto real = fs::weakly_canonical(file, ignored);
    return real.empty() ? file.lexically_normal() : real;
}

Result<void> copy_pages(sqlite3* from, sqlite3* to) {
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy) return engine_error(to);
    // -1 takes all pages in one step; the finish below must follow in any case, since it frees the
    // copy object.
    sqlite3_backup_step(copy, -1);
    if (sqlite3_backup_finish(copy) != SQLITE_OK) return engine_error(to);
    return {};
}

}  // namespace

fs::path wal_of(const fs::path& database) { return database.native() + "-wal"; }
fs::path shm_of(const fs::path& database) { return database.native() + "-shm"; }
// Swaps the extension where the two above append: data/3vavived.db gives
// data/3vavived.db.pre-restore.
fs::path pre_restore_of(const fs::path& database) { return fs::path(database).replace_extension("db.pre-restore"); }

void remove_stale_temporaries(const fs::path& database) {
    const std::string name = database.filename().string();
    const fs::path folder = database.parent_path();
    const auto ours = [&](const std::string& entry_name, const TemporaryName&) { return entry_name.rfind(name, 0) == 0; };
    files::remove_unclaimed_temporaries(folder, ours, any_content);
    files::FileDescriptor opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened.is_open()) return;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string entry_name = entry.path().filename().string();
        // A prefix match, so 3vavived.db.restoring-wal goes too, while 3vavived.db.pre-restore
        // stays.
        if (entry_name.rfind(name, 0) == 0 &&
            std::string_view(entry_name).substr(name.size()).rfind(kOldStagingSuffix, 0) == 0) {
            ::unlinkat(opened.get(), entry_name.c_str(), 0);
        }
    }
}

void remove_interrupted_copies(const fs::path& folder, std::span<const std::string_view> extensions) {
    const auto backups = [&](const std::string&, const TemporaryName& temporary) {
        // The extension keeps its dot, so callers must pass ".db", not "db"; case counts.
        const std::string extension = fs::path(std::string(temporary.target)).extension().string();
        return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
    };
    files::remove_unclaimed_temporaries(folder, backups, holds_nothing_or_a_database);
}

bool is_database_file(const fs::path& candidate, const fs::path& database) {
    const auto id = identity_of(candidate);
    if (id && is_database_identity(*id, database)) return true;
    const fs::path name = resolved(candidate);
    for (const auto& file : {database, wal_of(database), shm_of(database), pre_restore_of(database)}) {
        if (resolved(file) == name) return true;
    }
    return false;
}

bool is_database_identity(const files::FileIdentity& candidate, const fs::path& database) {
    for (const auto& file : {database, wal_of(database), shm_of(database), pre_restore_of(database)}) {
        // A missing file has no identity and matches nothing.
        if (identity_of(file) == candidate) return true;
    }
    return false;
}

Result<void> copy_database(const Connection& from, const fs::path& target) {
    auto temporary = Temporary::beside(target);
    PASS_ON_FAILURE(temporary);
    // The lambda's end closes the new connection before the file is renamed or removed.
    Result<void> copied = [&]() -> Result<void> {
        auto out = connection::open_file(temporary->path());
        PASS_ON_FAILURE(out);
        return copy_pages(from.get(), out->get());
    }();
    if (copied) copied = temporary->rename_into_place();
    // Reached after a failed rename as well.
    if (!copied) temporary->remove();
    return copied;
}

Result<void> replace_content(const Connection& from, const Connection& to) { return copy_pages(from.get(), to.get()); }

}  // namespace app_lib::db::backup_files
