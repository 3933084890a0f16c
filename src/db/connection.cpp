#include "db/connection.hpp"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <system_error>

#include "db/backup_files.hpp"
#include "db/live_file.hpp"
#include "files/descriptor.hpp"

namespace app_lib::db::connection {

namespace {

// A restore opens whatever file the user picked, so the engine's advice for
// files from elsewhere holds on every connection: the schema is never written
// as plain rows, no extension is ever loaded, and (set with the pragmas
// below) functions named in a file's schema may not reach outside it.
struct EngineOption {
    int option;
    int value;
};
constexpr EngineOption kEngineOptions[] = {
    {SQLITE_DBCONFIG_DEFENSIVE, 1},
    {SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
};

// Schemas are trusted no more only once the file's has been read: one that
// names an unsafe function is still read, for a restore to refuse it in its
// own words, while no statement can run that function.
constexpr const char* kPragmas =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA foreign_keys=ON;"
    // A page cache as large as a big tournament's file (the engine's default of
    // 2 MiB is less than 10,000 participants take), so that a list or a count
    // reads the table from memory rather than from the file on every call. It
    // grows only as far as pages are read.
    "PRAGMA cache_size=-32768;"
    "PRAGMA busy_timeout=5000;"
    "PRAGMA trusted_schema=OFF;";

// What became of the file, in the words of the refusal.
std::string what_happened(LiveFile::Change change) {
    switch (change) {
    case LiveFile::Change::replaced: return "replaced";
    case LiveFile::Change::removed: return "removed";
    case LiveFile::Change::overwritten: return "overwritten";
    }
    return "changed";
}

// "3vavived-kept-2026-06-14T09-05-07.db", as the settings page names its backups.
std::filesystem::path kept_copy_name() {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &utc);
    return std::string("3vavived-kept-") + stamp + ".db";
}

// What the connection reads is everything it answered as stored: the old
// file it still holds open and its log. Written where backups go, since the
// database's folder may hold a file the user put there meanwhile.
std::optional<std::filesystem::path> keep_copy(const Connection& connection, const std::filesystem::path& database) {
    const auto folder = kept_copies_folder(database);
    if (!files::make_folders(folder)) return std::nullopt;
    const auto copy = folder / kept_copy_name();
    if (!backup_files::copy_database(connection, copy)) return std::nullopt;
    return copy;
}

}  // namespace

Result<std::filesystem::path> executable_path() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return fail(error.message() + " (os error " + std::to_string(error.value()) + ")");
    return path;
}

std::filesystem::path db_path() {
    std::filesystem::path folder;
    if (auto exe = executable_path()) folder = exe->parent_path();
    if (folder.empty()) folder = ".";
    return folder / "data" / "3vavived.db";
}

Result<Connection> open_file(const std::filesystem::path& path) {
    const std::string& name = path.native();
    if (name.find('\0') != std::string::npos) return fail("path contains a NUL character");
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    Connection connection(handle);
    if (rc != SQLITE_OK) {
        return fail(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
    }
    return connection;
}

Result<void> configure(Connection& connection) {
    for (const auto& [option, value] : kEngineOptions) {
        const int rc = sqlite3_db_config(connection.get(), option, value, nullptr);
        if (rc != SQLITE_OK) return fail(sqlite3_errstr(rc));
    }
    return connection.execute_batch(kPragmas);
}

Result<Connection> open_connection(const std::filesystem::path& path) {
    if (path.has_parent_path()) {
        // A folder that cannot be made shows up as the open's own failure.
        (void)files::make_folders(path.parent_path());
    }
    auto connection = open_file(path);
    if (!connection) return connection;
    PASS_ON_FAILURE(configure(*connection));
    connection->watch_file(path);
    return connection;
}

std::filesystem::path kept_copies_folder(const std::filesystem::path& database) {
    const auto data = database.parent_path();
    const auto above = data.has_parent_path() ? data.parent_path() : std::filesystem::path(".");
    return above / "backups";
}

Database::Guard::Guard(Database& database)
    : database_(&database), lock_(database.mutex_), exceptions_at_entry_(std::uncaught_exceptions()) {}

Database::Guard::Guard(Guard&& other) noexcept
    : database_(other.database_), lock_(std::move(other.lock_)), exceptions_at_entry_(other.exceptions_at_entry_) {}

Database::Guard::~Guard() {
    if (!lock_.owns_lock()) return;
    if (std::uncaught_exceptions() > exceptions_at_entry_) database_->failed_ = true;
    const LiveFile* live = database_->connection_.live_file();
    if (live && live->found() && !database_->refused_) database_->retire();
}

void Database::Guard::replace_connection(Connection replacement) {
    database_->connection_ = std::move(replacement);
}

Result<Database::Guard> Database::lock() {
    Guard guard(*this);
    if (failed_) return fail(kPoisonedLock);
    if (refused_) return fail(refusal_);
    return guard;
}

Database::~Database() {
    std::lock_guard lock(mutex_);
    if (LiveFile* live = connection_.live_file(); live && !refused_ && live->change()) retire();
}

void Database::look_at_file() {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || refused_ || failed_) return;
    if (LiveFile* live = connection_.live_file(); live && live->change()) retire();
}

std::optional<std::string> Database::refusal() const {
    if (!refused_.load(std::memory_order_acquire)) return std::nullopt;
    return refusal_;
}

void Database::retire() {
    LiveFile& live = *connection_.live_file();
    const auto change = *live.found();
    const std::string file = live.changed_file().string();
    // The log leaves the file's side before the copy is written, which takes
    // as long as the database is large: a crash meanwhile must not leave it
    // for the next start to play into whatever file now lies at the path.
    live.set_log_aside();
    const auto kept = change == LiveFile::Change::overwritten ? std::nullopt : keep_copy(connection_, live.path());
    connection_.retire();
    std::string text = "The database file " + file + " was " + what_happened(change) +
                       " while the program ran, so nothing more is stored. Start the program again";
    text += kept ? ", then restore " + kept->string() + " on the settings page: it holds everything stored until then."
                 : ", then restore the last backup if anything is missing.";
    refusal_ = std::move(text);
    refused_.store(true, std::memory_order_release);
}

}  // namespace app_lib::db::connection
