#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <random>

#include "db/backup_files.hpp"
#include "files/descriptor.hpp"
#include "files/temporary.hpp"

#include "sql_rows_fixture.hpp"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;
using app_lib::db::Connection;

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// JSON text of a path as a command argument.
std::string path_args(const std::string& path) { return nlohmann::json{{"path", path}}.dump(); }

// A database file made by another program: its own tables, its own journal mode.
void make_foreign_database(const fs::path& file, const char* sql) {
    auto connection = app_lib::db::connection::open_file(file);
    ASSERT_TRUE(connection) << connection.error();
    auto done = connection->execute_batch(sql);
    ASSERT_TRUE(done) << done.error();
}

// The rows of a query on a file of its own, outside the program's connection.
std::string query_file(const fs::path& file, const std::string& sql) {
    auto connection = app_lib::db::connection::open_file(file);
    if (!connection) return connection.error();
    return rows(*connection, sql);
}

// A path given to a command and the error it must answer.
struct PathCase {
    std::string path;
    std::string message;
};

class BackupTest : public SqlRowsTest {
protected:
    void SetUp() override {
        SqlRowsTest::SetUp();
        tournament_ = add_tournament("Original");
    }

    CommandAnswer backup(const std::string& path) { return call("create_backup", path_args(path)); }
    CommandAnswer restore(const std::string& path) { return call("restore_backup", path_args(path)); }

    fs::path sibling(const std::string& suffix) const {
        fs::path file = db_file();
        file += suffix;
        return file;
    }
    fs::path pre_restore() const { return fs::path(db_file()).replace_extension("db.pre-restore"); }

    // The live file with everything moved in from the log: what "unchanged"
    // is measured against.
    std::string settled_bytes() {
        exec("PRAGMA wal_checkpoint(TRUNCATE)");
        return read_bytes(db_file());
    }

    std::string tournament_names() { return column("SELECT name FROM tournaments ORDER BY name"); }

    // A backup of the live database, changed by `sql` run on the copy.
    fs::path altered_backup(const std::string& name, const std::string& sql) {
        const fs::path file = folder() / name;
        EXPECT_EQ(backup(file.string()), ok("null"));
        auto connection = app_lib::db::connection::open_file(file);
        EXPECT_TRUE(connection);
        if (connection) EXPECT_TRUE(connection->execute_batch(sql.c_str()));
        return file;
    }

    // The names in the database's folder, sorted.
    std::vector<std::string> data_folder() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(db_file().parent_path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string tournament_;
};

TEST_F(BackupTest, CreateBackupRefusesBadTargetsBeforeWritingAnything) {
    const std::string dir = folder().string();
    fs::create_hard_link(db_file(), folder() / "linked.db");
    fs::create_symlink(db_file(), folder() / "symlinked.db");
    // A pipe nobody reads from would hold a writer, and a backup must not take its place either.
    ASSERT_EQ(::mkfifo((folder() / "pipe.db").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", folder() / "device.db");
    const std::vector<PathCase> cases = {
        {dir + "/backup.DB", "Invalid backup file extension"},
        {dir + "/backup.Db", "Invalid backup file extension"},
        {dir + "/backup", "Invalid backup file extension"},
        {dir + "/.db", "Invalid backup file extension"},
        {dir + "/backup.", "Invalid backup file extension"},
        {dir + "/../backup.txt", "Invalid backup file extension"},
        {dir + "/sub/../backup.db", "Invalid backup path"},
        {dir + std::string("/nul\0.db", 8), "Invalid backup path"},
        {db_file().string(), "Invalid backup path"},
        {dir + "/data/./3vavived.db", "Invalid backup path"},
        {dir + "/linked.db", "Invalid backup path"},
        {dir + "/symlinked.db", "Invalid backup path"},
        {dir + "/pipe.db", "Invalid backup path"},
        {dir + "/device.db", "Invalid backup path"},
        {"relative.db", "Invalid backup path"},
        {"sub/relative.db", "Invalid backup path"},
        {"./relative.db", "Invalid backup path"},
    };
    const std::string before = settled_bytes();
    for (const auto& c : cases) EXPECT_EQ(backup(c.path), error(c.message)) << c.path;
    EXPECT_EQ(settled_bytes(), before);
    EXPECT_EQ(tournament_names(), "Original");
    EXPECT_FALSE(fs::exists(folder() / "backup"));
    EXPECT_TRUE(fs::is_fifo(folder() / "pipe.db"));
    EXPECT_FALSE(fs::exists("relative.db")) << "nothing is written into the working folder";
}

// A name the file system takes but the copy's longer temporary name would
// not is refused in words before anything is written; a file of any name
// the file system takes is restored.
TEST_F(BackupTest, LongBackupNamesAreRefusedInWordsWhenMadeAndRestoredWhenChosen) {
    const auto named = [&](size_t length) { return folder() / (std::string(length - 3, 'b') + ".db"); };
    EXPECT_EQ(backup(named(235).string()), error("Invalid backup file name: longer than 234 bytes"));
    EXPECT_EQ(backup(named(255).string()), error("Invalid backup file name: longer than 234 bytes"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1) << "only data/";
    ASSERT_EQ(backup(named(234).string()), ok("null"));
    fs::copy_file(named(234), named(255));
    add_tournament("After the backup");
    ASSERT_EQ(restore(named(255).string()), ok("null"));
    EXPECT_EQ(tournament_names(), "Original");
}

TEST_F(BackupTest, CreateBackupWritesACompleteCopyIncludingTheLog) {
    add_tournament("Only in the log");
    ASSERT_GT(fs::file_size(sibling("-wal")), 0u);

    const fs::path target = folder() / "new" / "nested" / "copy.two.db";
    ASSERT_EQ(backup(target.string()), ok("null"));
    EXPECT_EQ(fs::file_size(sibling("-wal")), 0u);
    EXPECT_EQ(query_file(target, "SELECT group_concat(name, '|') FROM (SELECT name FROM tournaments ORDER BY name)"),
              "Only in the log|Original\n");

    // An existing read-only file is replaced whole, by a file of the usual mode.
    const fs::path existing = folder() / "old.bak";
    write_bytes(existing, "older backup");
    fs::permissions(existing, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_EQ(backup(existing.string()), ok("null"));
    EXPECT_EQ(query_file(existing, "SELECT COUNT(*) FROM tournaments"), "2\n");
    EXPECT_TRUE((fs::status(existing).permissions() & fs::perms::owner_write) != fs::perms::none);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 3)
        << "no temporary file may stay beside the backups";
}

TEST_F(BackupTest, ABackupRemovesWhatInterruptedBackupsLeftInItsFolderOnly) {
    const fs::path backups = folder() / "backups";
    fs::create_directory(backups);
    const std::string database_start = std::string("SQLite format 3\0", 16) + "partly written";
    const std::vector<std::pair<std::string, std::string>> interrupted = {
        {"velmora-2026-12-01.db.tmp-1a2b3c4d", ""},
        {"velmora-2026-12-01.db.tmp-5e6f7a8b", database_start},
        {"old.bak.tmp-9c0d1e2f-journal", "journal"},
    };
    const std::vector<std::pair<std::string, std::string>> not_ours = {
        {"notes.txt.tmp-1a2b3c4d", ""},
        {"photo.db.tmp-1a2b3c4d", "the user's own bytes"},
        {"report.db.tmp-1A2B3C4D", ""},
        {"report.db.tmp-1a2b3c4d5", ""},
        {"report.db.tmp-1a2b3c4d-backup", ""},
    };
    for (const auto& [name, bytes] : interrupted) write_bytes(backups / name, bytes);
    for (const auto& [name, bytes] : not_ours) write_bytes(backups / name, bytes);
    fs::create_symlink(backups / "notes.txt.tmp-1a2b3c4d", backups / "linked.db.tmp-0a0b0c0d");

    ASSERT_EQ(backup((backups / "velmora-2026-12-16.db").string()), ok("null"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(backups)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"linked.db.tmp-0a0b0c0d", "notes.txt.tmp-1a2b3c4d", "photo.db.tmp-1a2b3c4d",
                                              "report.db.tmp-1A2B3C4D", "report.db.tmp-1a2b3c4d-backup",
                                              "report.db.tmp-1a2b3c4d5", "velmora-2026-12-16.db"}));
}

TEST_F(BackupTest, CreateBackupReportsFolderAndCopyFailuresWithTheSystemText) {
    write_bytes(folder() / "plain", "x");
    EXPECT_EQ(backup((folder() / "plain" / "sub" / "copy.db").string()), error("Not a directory (os error 20)"));
    fs::create_directory(folder() / "taken.db");
    fs::create_directory(folder() / "taken.db" / "inside");
    EXPECT_EQ(backup((folder() / "taken.db").string()), error("Is a directory (os error 21)"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 3)
        << "a failed copy leaves no temporary behind";
}

TEST_F(BackupTest, CreateBackupHoldsTheLogWhenTheCheckpointCannotFinish) {
    add_tournament("Only in the log");
    // Another process's open read transaction keeps the log from being reset.
    auto reader = app_lib::db::connection::open_connection(db_file());
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->execute_batch("BEGIN; SELECT COUNT(*) FROM tournaments;"));
    exec("PRAGMA busy_timeout=50");
    const fs::path target = folder() / "copy.db";
    EXPECT_EQ(backup(target.string()), ok("null"));
    EXPECT_GT(fs::file_size(sibling("-wal")), 0u);
    EXPECT_EQ(query_file(target, "SELECT group_concat(name, '|') FROM (SELECT name FROM tournaments ORDER BY name)"),
              "Only in the log|Original\n");
}

TEST_F(BackupTest, RestoreRefusesBadInputAndLeavesTheDatabaseUntouched) {
    const std::string dir = folder().string();
    write_bytes(folder() / "short.db", "0123456789");
    write_bytes(folder() / "text.db", std::string(100, 't'));
    fs::create_directory(folder() / "folder.db");
    fs::create_hard_link(db_file(), folder() / "linked.db");
    fs::create_symlink(db_file(), folder() / "symlinked.db");
    // Nobody writes to the pipe: reading it would wait, with every command behind it.
    ASSERT_EQ(::mkfifo((folder() / "pipe.db").c_str(), 0600), 0);
    fs::create_symlink(folder() / "pipe.db", folder() / "pipe-link.db");
    fs::create_symlink("/dev/zero", folder() / "device.db");
    // A sound backup whose log beside it cannot be read: it is not taken without it.
    ASSERT_EQ(backup(dir + "/logged.db"), ok("null"));
    fs::create_directory(folder() / "logged.db-wal");
    ASSERT_EQ(backup(dir + "/live-log.db"), ok("null"));
    fs::create_symlink(sibling("-wal"), folder() / "live-log.db-wal");
    const std::vector<PathCase> cases = {
        {dir + "/missing.db", "Backup file does not exist"},
        {dir + "/missing/../short.db", "Backup file does not exist"},
        {dir + "/data/../short.db", "Invalid backup path"},
        {dir + "/short.db", "Failed to read backup file: failed to fill whole buffer"},
        {dir + "/text.db", "Invalid backup file: not a SQLite database"},
        {dir + "/folder.db", "Failed to read backup file: Is a directory (os error 21)"},
        {dir + "/pipe.db", "Invalid backup path"},
        {dir + "/pipe-link.db", "Invalid backup path"},
        {dir + "/device.db", "Invalid backup path"},
        {db_file().string(), "Invalid backup path"},
        {sibling("-wal").string(), "Invalid backup path"},
        {sibling("-shm").string(), "Invalid backup path"},
        {dir + "/data/./3vavived.db", "Invalid backup path"},
        {dir + "/linked.db", "Invalid backup path"},
        {dir + "/symlinked.db", "Invalid backup path"},
        {dir + "/logged.db", "Failed to read backup file: logged.db-wal: Is a directory (os error 21)"},
        {dir + "/live-log.db", "Invalid backup path"},
    };
    const std::string before = settled_bytes();
    for (const auto& c : cases) EXPECT_EQ(restore(c.path), error(c.message)) << c.path;
    EXPECT_EQ(settled_bytes(), before);
    EXPECT_FALSE(fs::exists(pre_restore()));
    EXPECT_EQ(tournament_names(), "Original");
}

TEST_F(BackupTest, RestoreFromThePreRestoreCopyIsRefused) {
    fs::copy_file(db_file(), pre_restore());
    add_tournament("Newer");
    EXPECT_EQ(restore(pre_restore().string()), error("Invalid backup path"));
    EXPECT_EQ(tournament_names(), "Newer|Original");
}

TEST_F(BackupTest, RoundTripBringsBackWhatWasOnlyInTheLog) {
    add_tournament("Only in the log");
    const fs::path target = folder() / "round.db";
    ASSERT_EQ(backup(target.string()), ok("null"));
    exec("DELETE FROM tournaments");
    add_tournament("After the backup");

    // A read-only backup file must not leave a read-only live database.
    fs::permissions(target, fs::perms::owner_read);
    ASSERT_EQ(restore(target.string()), ok("null"));
    EXPECT_EQ(tournament_names(), "Only in the log|Original");
    EXPECT_FALSE(fs::exists(pre_restore()));
    EXPECT_TRUE((fs::status(db_file()).permissions() & fs::perms::owner_write) != fs::perms::none);
    // The new connection is configured like the first one.
    EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(scalar("PRAGMA foreign_keys"), "1");
    add_tournament("Written after the restore");
    EXPECT_EQ(tournament_names(), "Only in the log|Original|Written after the restore");
    EXPECT_EQ(std::distance(fs::directory_iterator(db_file().parent_path()), fs::directory_iterator()), 3)
        << "only the database and its two log files";
}

TEST_F(BackupTest, RestoreTakesAForeignRollbackJournalFileAndSetsItUp) {
    const fs::path foreign = folder() / "foreign.sqlite";
    make_foreign_database(foreign,
                          "PRAGMA page_size=1024; PRAGMA journal_mode=DELETE; CREATE TABLE notes (text TEXT);"
                          " INSERT INTO notes VALUES ('kept');");
    ASSERT_EQ(restore(foreign.string()), ok("null"));
    EXPECT_EQ(scalar("SELECT text FROM notes"), "kept");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tournaments"), "0");
    EXPECT_EQ(column("SELECT key || '=' || value FROM settings ORDER BY key"),
              "auto_backup=true|currency=EUR|default_entry_fee=0|fullscreen=false|language=de|schema_version=3|"
              "theme=light");
    EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
}

TEST_F(BackupTest, RestoreMigratesAnOldSchemaFile) {
    const fs::path old = folder() / "old.backup";
    make_foreign_database(
        old,
        "CREATE TABLE tournaments (id TEXT PRIMARY KEY, name TEXT NOT NULL, location TEXT NOT NULL, date TEXT NOT NULL,"
        " description TEXT, organizer TEXT NOT NULL, tournament_director TEXT NOT NULL, referee TEXT NOT NULL,"
        " logo_path TEXT, is_active INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL DEFAULT (datetime('now')),"
        " updated_at TEXT NOT NULL DEFAULT (datetime('now')));"
        "CREATE TABLE participants (id TEXT PRIMARY KEY, tournament_id TEXT NOT NULL, first_name TEXT NOT NULL,"
        " last_name TEXT NOT NULL, club TEXT NOT NULL, country_id TEXT, bow_class_id TEXT, age_class_id TEXT,"
        " group_name TEXT, has_license INTEGER NOT NULL DEFAULT 0, is_guest INTEGER NOT NULL DEFAULT 0,"
        " is_active INTEGER NOT NULL DEFAULT 1, is_paid INTEGER NOT NULL DEFAULT 0, paid_date TEXT,"
        " paid_amount REAL DEFAULT 0, email TEXT, phone TEXT, score_round1 INTEGER NOT NULL DEFAULT 0,"
        " score_round2 INTEGER NOT NULL DEFAULT 0, score_total INTEGER NOT NULL DEFAULT 0, notes TEXT,"
        " checked_in INTEGER NOT NULL DEFAULT 0, checked_in_at TEXT,"
        " created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));"
        "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL,"
        " updated_at TEXT NOT NULL DEFAULT (datetime('now')));"
        "INSERT INTO settings (key, value) VALUES ('schema_version', '2'), ('language', 'en');"
        "INSERT INTO tournaments (id, name, location, date, organizer, tournament_director, referee)"
        " VALUES ('t1', 'Old cup', 'Wald', '2020-01-01', 'O', 'D', 'R');"
        "INSERT INTO participants (id, tournament_id, first_name, last_name, club) VALUES ('p1', 't1', 'A', 'B', 'C');");
    ASSERT_EQ(restore(old.string()), ok("null"));
    EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'schema_version'"), "3");
    EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'language'"), "en");
    EXPECT_EQ(scalar("SELECT currency FROM tournaments WHERE id = 't1'"), "EUR");
    EXPECT_EQ(scalar("SELECT gender || count_20s_r1 || count_18s_r2 FROM participants WHERE id = 'p1'"), "unknown00");
}

// The folder of a program that is still running, copied as a user copies it:
// the database, its log with the newest commit and the log's index. Gives
// the copied database.
fs::path copied_running_folder(const fs::path& base) {
    const fs::path running = base / "running" / "3vavived.db";
    auto writer = app_lib::db::connection::open_connection(running);
    EXPECT_TRUE(writer) << writer.error();
    EXPECT_TRUE(app_lib::db::schema::init_schema(*writer));
    const auto tournament = [&](const std::string& name) {
        return "INSERT INTO tournaments (id, name, location, date, organizer, tournament_director, referee)"
               " VALUES ('" + name + "', '" + name + "', 'Wald', '2025-05-01', 'Org', 'Director', 'Referee');";
    };
    EXPECT_TRUE(writer->execute_batch(("PRAGMA wal_autocheckpoint=0;" + tournament("In the file") +
                                       "PRAGMA wal_checkpoint(TRUNCATE);" + tournament("Only in the log"))
                                          .c_str()));
    const fs::path copy = base / "copy";
    fs::create_directories(copy);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::copy_file(running.string() + suffix, copy / (std::string("3vavived.db") + suffix));
    }
    return copy / "3vavived.db";
}

// What the files of a folder hold, by name.
std::map<std::string, std::string> contents_of(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        contents[entry.path().filename().string()] = read_bytes(entry.path());
    }
    return contents;
}

TEST_F(BackupTest, ACopiedRunningFolderIsRestoredWithItsNewestCommitAndLeftAsItWas) {
    const fs::path copied = copied_running_folder(folder());
    ASSERT_GT(fs::file_size(copied.string() + "-wal"), 0u);
    const auto before = contents_of(copied.parent_path());

    ASSERT_EQ(restore(copied.string()), ok("null"));
    EXPECT_EQ(tournament_names(), "In the file|Only in the log");
    EXPECT_TRUE(contents_of(copied.parent_path()) == before);
    EXPECT_EQ(data_folder(), (std::vector<std::string>{"3vavived.db", "3vavived.db-shm", "3vavived.db-wal"}));
}

// A file far larger than the database in it (a sparse one, as a disk image
// tool or a damaged copy leaves it): only what the engine reads of it and of
// its log is staged, so a folder with little room still takes it.
TEST_F(BackupTest, OnlyWhatTheDatabaseAndItsLogHoldIsStaged) {
    const fs::path copied = copied_running_folder(folder());
    constexpr uintmax_t kHuge = uintmax_t{4} << 30;
    fs::resize_file(copied, kHuge);
    fs::resize_file(copied.string() + "-wal", kHuge);

    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit small = before;
    small.rlim_cur = 64 << 20;
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto answer = restore(copied.string());
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, previous);

    ASSERT_EQ(answer, ok("null"));
    EXPECT_EQ(tournament_names(), "In the file|Only in the log");
    EXPECT_EQ(fs::file_size(copied), kHuge);
}

// A later version's participants table: `addition` goes at the end of its
// definition (such a column cannot be added by ALTER TABLE; the table has no
// rows, so none lacks it).
std::string newer_participants(const std::string& addition) {
    return "UPDATE settings SET value = '4' WHERE key = 'schema_version'; PRAGMA writable_schema = ON;"
           " UPDATE sqlite_schema SET sql = substr(sql, 1, length(sql) - 1) || '" +
           addition + ")' WHERE name = 'participants'; PRAGMA writable_schema = OFF;";
}

TEST_F(BackupTest, ANewerLayoutThatTakesTheProgramsWritesIsRestoredAsItIs) {
    const fs::path newer = altered_backup(
        "newer.db",
        "UPDATE settings SET value = '4' WHERE key = 'schema_version';"
        " CREATE TABLE divisions (id TEXT PRIMARY KEY, name TEXT NOT NULL); INSERT INTO divisions VALUES ('d1', 'Open');"
        " ALTER TABLE participants ADD COLUMN division_id TEXT REFERENCES divisions(id);"
        " CREATE INDEX divisions_by_name ON divisions(name);"
        " ALTER TABLE participants ADD COLUMN lane INTEGER NOT NULL DEFAULT 0;"
        " ALTER TABLE tournaments ADD COLUMN season TEXT DEFAULT '2026';");
    add_tournament("After the backup");
    const std::string theme = scalar("SELECT value FROM settings WHERE key = 'theme'");

    ASSERT_EQ(restore(newer.string()), ok("null"));
    // The writes tried on the way left nothing behind.
    EXPECT_EQ(tournament_names(), "Original");
    EXPECT_EQ(column("SELECT COUNT(*) FROM participants UNION ALL SELECT COUNT(*) FROM countries"), "0|0");
    EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'theme'"), theme);
    EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'schema_version'"), "4");
    EXPECT_EQ(scalar("SELECT name FROM divisions"), "Open");
    const auto created = call("create_participant",
                              nlohmann::json{{"tournamentId", tournament_},
                                             {"data",
                                              {{"first_name", "Anna"},
                                               {"last_name", "Berg"},
                                               {"club", ""},
                                               {"has_license", false},
                                               {"is_guest", false},
                                               {"is_active", true},
                                               {"is_paid", false}}}}
                                  .dump());
    ASSERT_TRUE(created.ok) << created.text;
    EXPECT_EQ(scalar("SELECT lane || coalesce(division_id, '-') FROM participants"), "0-");
}

// Copies of a file taken while a transaction that never ended had written
// into it: the file, and its rollback journal beside it.
fs::path copied_unfinished_transaction(const fs::path& backup, const std::string& changes) {
    auto writer = app_lib::db::connection::open_file(backup);
    EXPECT_TRUE(writer) << writer.error();
    // A small cache makes the engine write changed pages into the file before
    // the end of the transaction.
    EXPECT_TRUE(writer->execute_batch(("PRAGMA journal_mode=DELETE; PRAGMA cache_size=10; BEGIN;" + changes).c_str()));
    const fs::path copy = backup.parent_path() / ("unfinished-" + backup.filename().string());
    fs::copy_file(backup, copy);
    fs::copy_file(backup.string() + "-journal", copy.string() + "-journal");
    EXPECT_TRUE(writer->execute_batch("ROLLBACK;"));
    return copy;
}

// What the engine reads of the pair is the file before the transaction.
TEST_F(BackupTest, AFileWithTheJournalOfAnUnfinishedTransactionIsRestoredAsBeforeIt) {
    for (int i = 0; i < 200; ++i) add_participant(tournament_, {.first_name = "Anna" + std::to_string(i)});
    const std::string spill = " UPDATE participants SET first_name = 'UNCOMMITTED', notes = printf('%.*c', 2000, 'x');";
    const fs::path changed = copied_unfinished_transaction(altered_backup("changed.db", ""), spill);
    const fs::path grown = copied_unfinished_transaction(
        altered_backup("grown.db", ""), " CREATE TABLE scratch (text TEXT); INSERT INTO scratch VALUES ('x');" + spill);
    ASSERT_GT(fs::file_size(changed.string() + "-journal"), 0u);
    exec("DELETE FROM participants");

    for (const auto& copy : {changed, grown}) {
        ASSERT_EQ(restore(copy.string()), ok("null")) << copy;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM participants WHERE first_name LIKE 'Anna%' AND notes IS NULL"), "200");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'scratch'"), "0");
        EXPECT_TRUE(fs::exists(copy.string() + "-journal")) << "the chosen files stay as they were";
    }
}

// The live file takes the rows of a backup, not the room its free pages held.
TEST_F(BackupTest, ARestoreCostsNoMoreRoomThanTheDataOfTheFile) {
    const fs::path freed = altered_backup(
        "freed.db",
        "PRAGMA journal_mode=DELETE; CREATE TABLE filler (bytes BLOB);"
        " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32)"
        " INSERT INTO filler SELECT randomblob(1 << 20) FROM n; DROP TABLE filler;");
    ASSERT_GT(fs::file_size(freed), uintmax_t{32} << 20);
    ASSERT_EQ(restore(freed.string()), ok("null"));
    EXPECT_EQ(tournament_names(), "Original");
    uintmax_t data = 0;
    for (const auto& entry : fs::directory_iterator(db_file().parent_path())) data += entry.file_size();
    EXPECT_LT(data, uintmax_t{4} << 20);
    EXPECT_EQ(scalar("PRAGMA freelist_count"), "0");
}

// Begins with the header but is no database.
std::string fake_database() { return std::string("SQLite format 3\0", 16) + std::string(4080, '\xff'); }

class RefusedRestoreTest : public BackupTest {
protected:

    // Every case is refused with its text; the live database, its folder and
    // its connection stay exactly as they were.
    void expect_refused(const std::vector<PathCase>& cases) {
        const int tournaments = std::stoi(scalar("SELECT COUNT(*) FROM tournaments"));
        for (const auto& c : cases) {
            const std::string before = settled_bytes();
            const auto names_before = data_folder();
            EXPECT_EQ(restore(c.path), error(c.message)) << c.path;
            EXPECT_TRUE(settled_bytes() == before) << c.path;
            EXPECT_EQ(data_folder(), names_before) << c.path;
            add_tournament("Written after " + fs::path(c.path).filename().string());
        }
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM tournaments"), std::to_string(tournaments + cases.size()));
    }
};

TEST_F(RefusedRestoreTest, AFileThatCannotBeSetUpIsRefused) {
    const fs::path fake = folder() / "fake.db";
    write_bytes(fake, fake_database());
    // A real database whose participants table lacks the indexed column.
    const fs::path foreign = folder() / "foreign.db";
    make_foreign_database(foreign, "CREATE TABLE participants (id TEXT PRIMARY KEY);");
    add_tournament("Only in the log");
    expect_refused({
        {fake.string(), "Failed to configure database: file is not a database"},
        {foreign.string(), "Migration failed: no such column: tournament_id"},
    });
}

TEST_F(RefusedRestoreTest, ADamagedOrUnusableBackupIsRefused) {
    for (int i = 0; i < 300; ++i) add_tournament("Tournament " + std::to_string(i) + std::string(200, 'x'));
    const fs::path damaged = folder() / "damaged.db";
    ASSERT_EQ(backup(damaged.string()), ok("null"));
    // Random bytes over pages in the middle; the header and the first page stay.
    std::string bytes = read_bytes(damaged);
    ASSERT_GT(bytes.size(), 12u * 4096);
    std::mt19937 random(7);
    for (size_t i = 8 * 4096; i < 12 * 4096; ++i) bytes[i] = static_cast<char>(random());
    write_bytes(damaged, bytes);

    const std::string country = add_country(tournament_, "Austria", "AUT");
    const fs::path orphan = altered_backup(
        "orphan.db", "PRAGMA foreign_keys=OFF; UPDATE countries SET tournament_id = 'gone' WHERE id = '" + country + "';");
    const fs::path newer = altered_backup(
        "newer.db",
        "UPDATE settings SET value = '4' WHERE key = 'schema_version';"
        " ALTER TABLE participants RENAME COLUMN first_name TO given_name;");
    const fs::path trapped = altered_backup(
        "trapped.db", "CREATE TRIGGER wipe AFTER INSERT ON participants BEGIN DELETE FROM tournaments; END;");
    // A layout of a later version whose tables the commands can read but not
    // write: a column they do not fill.
    const fs::path unfilled = altered_backup("unfilled.db", newer_participants(", division TEXT NOT NULL"));

    auto result = restore(damaged.string());
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.text.rfind("Invalid backup file: Page ", 0), 0u) << result.text;
    EXPECT_EQ(result.text.find('\n'), std::string::npos) << result.text;
    expect_refused({
        {orphan.string(), "Invalid backup file: FOREIGN KEY constraint failed: row 1 of countries refers to a missing "
                          "row of tournaments"},
        {newer.string(), "Invalid backup file: no such column: first_name"},
        {trapped.string(), "Invalid backup file: trigger wipe is not part of the program's layout"},
        {unfilled.string(), "Invalid backup file: NOT NULL constraint failed: participants.division"},
    });
    EXPECT_EQ(scalar("PRAGMA integrity_check"), "ok");
}

// A refusal that would name the file's own text names it only when it is
// UTF-8: the answer goes to the page as text.
TEST_F(RefusedRestoreTest, ARefusalQuotesNoTextOfTheFileThatIsNotUtf8) {
    const fs::path orphan = altered_backup(
        "orphan-in-odd-table.db",
        "PRAGMA foreign_keys=OFF; CREATE TABLE \"odd\xff\" (tournament_id TEXT REFERENCES tournaments(id));"
        " INSERT INTO \"odd\xff\" VALUES ('gone');");
    expect_refused({
        {orphan.string(), "Invalid backup file: Invalid UTF-8 text at index: 0: invalid utf-8 sequence of 1 bytes "
                          "from index 3"},
    });
}

// The page copy would leave the live connection reading text of another
// encoding as its own; such a file is refused in words.
TEST_F(RefusedRestoreTest, AFileWhoseTextIsNotUtf8IsRefused) {
    std::vector<PathCase> cases;
    for (const std::string encoding : {"UTF-16le", "UTF-16be"}) {
        const fs::path file = folder() / (encoding + ".db");
        make_foreign_database(file, ("PRAGMA encoding = '" + encoding +
                                     "'; CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('kept');")
                                        .c_str());
        cases.push_back({file.string(), "Invalid backup file: its text is stored as " + encoding + ", the program's as UTF-8"});
    }
    expect_refused(cases);
}

// Values the commands' reads refuse would leave the pages empty or broken
// on every start; each is refused before it replaces anything, with the
// reader's own text.
TEST_F(RefusedRestoreTest, AFileWhoseValuesTheReadsRefuseIsRefused) {
    add_participant(tournament_, {});
    struct Altered {
        std::string name;
        std::string sql;
        std::string refused;
    };
    const std::vector<Altered> altered = {
        {"blob-description.db", "UPDATE tournaments SET description = X'00ff';",
         "Invalid column type Blob at index: 4, name: description"},
        {"odd-first-name.db", "UPDATE participants SET first_name = CAST(X'41ff' AS TEXT);",
         "Invalid UTF-8 text at index: 2: invalid utf-8 sequence of 1 bytes from index 1"},
        {"text-score.db", "UPDATE participants SET score_round1 = 'zehn';", "Invalid column type Text at index: 22, name: score_round1"},
        {"text-guest.db", "UPDATE participants SET is_guest = 'ja';", "Invalid column type Text at index: 11, name: is_guest"},
        {"null-paid.db", "UPDATE participants SET paid_amount = NULL;", "Invalid column type Null at index: 15, name: paid_amount"},
        {"huge-total.db", "UPDATE participants SET score_total = 5000000000;", "Integer 5000000000 out of range at index 24"},
        {"many-settings.db",
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
         " INSERT INTO settings (key, value) SELECT 'extra' || i, 'x' FROM n;",
         "the settings hold 1007 rows, more than 1000"},
        {"long-settings.db", "INSERT INTO settings (key, value) VALUES ('extra', printf('%.*c', 1100000, 'x'));",
         "the settings hold more than 1048576 bytes of text"},
    };
    std::vector<PathCase> cases;
    for (const auto& file : altered) {
        cases.push_back({altered_backup(file.name, file.sql).string(), "Invalid backup file: " + file.refused});
    }
    expect_refused(cases);
}

// Whatever would run code of the file's own inside the commands' reads and
// writes, or change how the engine keeps or finds their rows, is refused
// before any of it runs: each passes a probe of the commands' writes and then
// fails or slows only for some names, or some lists.
TEST_F(RefusedRestoreTest, ASchemaObjectThatTheProgramDoesNotMakeIsRefused) {
    const std::string participants = scalar("SELECT sql FROM sqlite_schema WHERE name = 'participants'");
    const fs::path no_row_ids = folder() / "no-row-ids.db";
    make_foreign_database(no_row_ids, (participants + " WITHOUT ROWID;").c_str());
    const fs::path strict = folder() / "strict.db";
    make_foreign_database(strict, "CREATE TABLE notes (text TEXT) STRICT;");
    struct Altered {
        std::string name;
        std::string sql;
        std::string refused;
    };
    const std::vector<Altered> altered = {
        {"view.db", "CREATE VIEW everyone AS SELECT * FROM participants;", "view everyone"},
        {"virtual.db", "CREATE VIRTUAL TABLE words USING fts5(text);", "virtual table words"},
        {"statistics.db", "ANALYZE;", "table sqlite_stat1"},
        {"expression-index.db", "CREATE INDEX by_json ON participants(json(first_name));", "index by_json"},
        {"partial-index.db", "CREATE INDEX guests ON participants(club) WHERE is_guest;", "index guests"},
        {"extra-index.db", "CREATE INDEX by_club ON participants(club);", "index by_club"},
        {"changed-index.db",
         "DROP INDEX idx_participants_tournament; CREATE INDEX idx_participants_tournament ON participants(club);",
         "index idx_participants_tournament"},
        {"extra-table-expression.db",
         "CREATE TABLE divisions (name TEXT); CREATE INDEX divisions_by_length ON divisions(length(name));",
         "index divisions_by_length"},
        {"generated.db", "ALTER TABLE participants ADD COLUMN checked TEXT AS (json(first_name));",
         "generated column participants.checked"},
        {"check.db", newer_participants(", CHECK (first_name <> ''Max'')"), "check first_name <> 'Max' of table participants"},
        {"default.db", newer_participants(", stamp BLOB DEFAULT (randomblob(8))"),
         "default randomblob(8) of column participants.stamp"},
        {"unique.db", newer_participants(", UNIQUE (first_name)"), "unique constraint participants(first_name)"},
    };
    std::vector<PathCase> cases = {
        {no_row_ids.string(), "Invalid backup file: table participants without row ids is not part of the program's layout"},
        {strict.string(), "Invalid backup file: strict table notes is not part of the program's layout"},
    };
    for (const auto& file : altered) {
        cases.push_back({altered_backup(file.name, file.sql).string(),
                         "Invalid backup file: " + file.refused + " is not part of the program's layout"});
    }
    expect_refused(cases);
}

TEST_F(BackupTest, StartUpRemovesTheTemporariesOfInterruptedCopiesOnly) {
    const fs::path data = db_file().parent_path();
    const std::vector<std::string> stale = {"3vavived.db.tmp-1a2b3c4d", "3vavived.db.tmp-1a2b3c4d-journal",
                                            "3vavived.db.tmp-5e6f7a8b-wal", "3vavived.db.pre-restore.tmp-9c0d1e2f",
                                            "3vavived.db.restoring", "3vavived.db.restoring-shm"};
    for (const auto& name : stale) write_bytes(data / name, "left over");
    write_bytes(pre_restore(), "the only copy of older data");
    write_bytes(data / "notes.tmp-1a2b3c4d", "not ours");

    app_lib::db::backup_files::remove_stale_temporaries(db_file());
    EXPECT_EQ(data_folder(), (std::vector<std::string>{"3vavived.db", "3vavived.db-shm", "3vavived.db-wal",
                                              "3vavived.db.pre-restore", "notes.tmp-1a2b3c4d"}));
    EXPECT_EQ(tournament_names(), "Original");
}

// The locks that process `pid` holds on `file`, as the kernel answers for the
// file itself. Not from /proc/locks: that is read a page at a time while other
// processes lock and unlock, so a lock there can be listed twice or not at all.
// The kernel names one conflicting lock per question, so the ranges on either
// side of it are asked again; no other process locks the file meanwhile, so the
// locks found never overlap.
std::vector<std::string> locks_held(pid_t pid, const fs::path& file) {
    app_lib::files::FileDescriptor probe(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!probe.is_open()) return {};
    std::vector<std::string> held;
    std::vector<std::pair<off_t, off_t>> unasked = {{0, std::numeric_limits<off_t>::max()}};
    while (!unasked.empty()) {
        const auto [from, to] = unasked.back();
        unasked.pop_back();
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = from;
        lock.l_len = to - from;
        if (::fcntl(probe.get(), F_GETLK, &lock) != 0) return {};
        if (lock.l_type == F_UNLCK) continue;
        const off_t end = lock.l_len == 0 ? std::numeric_limits<off_t>::max() : lock.l_start + lock.l_len;
        if (lock.l_pid == pid) {
            held.push_back((lock.l_type == F_RDLCK ? "read " : "write ") + std::to_string(lock.l_start) + "-" +
                           std::to_string(end));
        }
        if (from < lock.l_start) unasked.emplace_back(from, lock.l_start);
        if (end < to) unasked.emplace_back(end, to);
    }
    std::sort(held.begin(), held.end());
    return held;
}

// One byte each way between the test and a child that runs the program.
class Channel {
public:
    Channel() {
        if (::pipe(to_parent_) != 0 || ::pipe(to_child_) != 0) std::abort();
    }
    void as_child() { ::close(to_parent_[0]), ::close(to_child_[1]); }
    void as_parent() { ::close(to_parent_[1]), ::close(to_child_[0]); }
    void tell_parent() { (void)!::write(to_parent_[1], "x", 1); }
    void tell_child() { (void)!::write(to_child_[1], "x", 1); }
    bool hear_from_child() { return read_one(to_parent_[0]); }
    bool hear_from_parent() { return read_one(to_child_[0]); }

private:
    static bool read_one(int fd) {
        char byte;
        return ::read(fd, &byte, 1) == 1;
    }
    int to_parent_[2];
    int to_child_[2];
};

// The program's database state on a file of its own, as its start prepares
// it, in a child, which ends with code 2 when that fails.
app_lib::db::connection::Database program_in_child(const fs::path& file) {
    auto connection = app_lib::db::connection::open_connection(file);
    if (!connection || !app_lib::db::schema::init_schema(*connection)) _exit(2);
    return app_lib::db::connection::Database(std::move(connection).value());
}

struct KillCase {
    std::string command;
    std::string path;
    bool succeeds;
};

// The program runs in a child. After each command that copies the live
// database, another process opens, reads and closes the file; then the child
// commits a write and is killed as kill -9 would kill it: nothing gets closed
// or flushed on the way out. The write must be in the file at the next start.
TEST_F(BackupTest, AWriteAfterABackupOrRestoreSurvivesAnotherReaderAndAKill) {
    const fs::path good = folder() / "good.db";
    ASSERT_EQ(backup(good.string()), ok("null"));
    const fs::path fake = folder() / "fake.db";
    write_bytes(fake, fake_database());
    const std::vector<KillCase> cases = {
        {"create_backup", (folder() / "copy.db").string(), true},
        {"restore_backup", fake.string(), false},
        {"restore_backup", good.string(), true},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command + " " + c.path);
        const fs::path program_file = folder() / ("program" + std::to_string(run++)) / "data" / "3vavived.db";
        Channel channel;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            channel.as_child();
            auto program = program_in_child(program_file);
            if (!app_lib::commands::dispatch(program, "get_all_settings", "{}")->ok) _exit(3);
            channel.tell_parent();
            if (!channel.hear_from_parent()) _exit(5);
            if (app_lib::commands::dispatch(program, c.command, path_args(c.path))->ok != c.succeeds) _exit(4);
            channel.tell_parent();
            if (!channel.hear_from_parent()) _exit(5);
            if (!app_lib::commands::dispatch(program, "set_setting", R"({"key":"theme","value":"dark"})")->ok) _exit(6);
            kill(getpid(), SIGKILL);
            _exit(7);
        }
        channel.as_parent();
        ASSERT_TRUE(channel.hear_from_child());
        const auto held = locks_held(child, program_file);
        EXPECT_FALSE(held.empty());
        channel.tell_child();
        if (channel.hear_from_child()) {
            EXPECT_EQ(locks_held(child, program_file), held) << "the command must keep the connection's locks";
            EXPECT_EQ(query_file(program_file, "SELECT COUNT(*) FROM settings"), "7\n");
        }
        channel.tell_child();
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended with " << status;
        EXPECT_EQ(query_file(program_file, "SELECT value FROM settings WHERE key = 'theme'"), "dark\n");
    }
}

// The names in `folder` that hold a temporary's mark, sorted.
std::vector<std::string> temporaries_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Another copy of the program runs in a child, which makes a temporary and
// the engine's files of it and goes on holding them. The start-up clean-up of
// the database's folder and a backup's clean-up of its folder leave them all
// alone until the child has been killed; then they go.
TEST_F(BackupTest, ACleanUpPassesOverWhatAnotherCopyIsStillWriting) {
    const fs::path backups = folder() / "backups";
    fs::create_directory(backups);
    const struct {
        fs::path target;
        std::function<void()> clean_up;
    } cases[] = {
        {db_file(), [&] { app_lib::db::backup_files::remove_stale_temporaries(db_file()); }},
        {backups / "3vavived-2026-12-16T09-05-07.db", [&] { EXPECT_EQ(backup((backups / "mine.db").string()), ok("null")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Channel channel;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            channel.as_child();
            auto temporary = app_lib::files::Temporary::beside(c.target);
            if (!temporary) _exit(2);
            write_bytes(temporary->path().string() + "-wal", "log");
            write_bytes(temporary->path().string() + "-shm", "index");
            channel.tell_parent();
            channel.hear_from_parent();
            _exit(0);
        }
        channel.as_parent();
        ASSERT_TRUE(channel.hear_from_child());
        const auto held = temporaries_in(c.target.parent_path());
        ASSERT_EQ(held.size(), 3u);
        c.clean_up();
        EXPECT_EQ(temporaries_in(c.target.parent_path()), held);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        c.clean_up();
        EXPECT_EQ(temporaries_in(c.target.parent_path()), std::vector<std::string>{});
    }
    EXPECT_EQ(tournament_names(), "Original");
}

// A second start while a copy of the program restores a larger backup: its
// clean-up of the database's folder and its set-up of the database, over and
// over until the restore has ended, neither break the restore nor wait for it.
TEST_F(BackupTest, ARestoreGoesThroughWhileSecondStartsCleanUpAndSetUpBesideIt) {
    const fs::path large = altered_backup(
        "large.db", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                    "INSERT INTO participants (id, tournament_id, first_name, last_name, club) "
                    "SELECT 'p' || i, '" + tournament_ + "', 'Anna', 'Reihe ' || i || printf('%.300c', 'x'), 'BSV' FROM n;");
    const fs::path program_file = folder() / "program" / "data" / "3vavived.db";
    Channel channel;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        channel.as_child();
        auto program = program_in_child(program_file);
        channel.tell_parent();
        const auto restored = app_lib::commands::dispatch(program, "restore_backup", path_args(large.string()));
        _exit(restored->ok ? 0 : 3);
    }
    channel.as_parent();
    ASSERT_TRUE(channel.hear_from_child());
    int status = 0;
    int starts = 0;
    for (pid_t ended = 0; ended == 0; ended = waitpid(child, &status, WNOHANG)) {
        app_lib::db::backup_files::remove_stale_temporaries(program_file);
        auto second = app_lib::db::connection::open_connection(program_file);
        ASSERT_TRUE(second) << second.error();
        ASSERT_TRUE(second->execute_batch("PRAGMA busy_timeout=0;"));
        auto set_up = app_lib::db::schema::init_schema(*second);
        ASSERT_TRUE(set_up) << set_up.error();
        ++starts;
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the restore failed: " << status << " after "
                                                                   << starts << " starts beside it";
    EXPECT_EQ(query_file(program_file, "SELECT COUNT(*) FROM participants"), "40000\n");
}

}  // namespace
}  // namespace velmora::test
