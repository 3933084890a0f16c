/*
 * Checks what the running program does when its open SQLite database is overwritten, replaced or
 * removed from outside, and that checkpoints, a second copy of the program or a changed time stamp
 * are not mistaken for that. LiveFileTest stores rows before and after a backup, applies one
 * ChangeCase and expects commands to be refused with a text that names the changed file and the
 * kept copy, if there is one. The LiveFileCheckpointTest tests mostly call look_at_file()
 * directly, so the change is noticed without a command. Much rests on the "-wal" log still holding
 * rows that the database file lacks.
 */
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "db/backup_files.hpp"

#include "sql_rows_fixture.hpp"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The rows of a query on a file opened as the next start opens it.
std::string query_file(const fs::path& file, const std::string& sql) {
    auto connection = app_lib::db::connection::open_file(file);
    if (!connection) return connection.error();
    return rows(*connection, sql);
}

std::string setting(const std::string& key, const std::string& value) {
    return nlohmann::json{{"key", key}, {"value", value}}.dump();
}

// The copies of what was stored that the program kept where backups go.
std::vector<fs::path> kept_copies(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ignored;
    // With the error code passed in, a missing backups folder gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder / "backups", ignored)) found.push_back(entry.path());
    return found;
}

// How an organiser's PC takes the file away under the running program.
struct ChangeCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    std::string name;
    std::function<void(const fs::path& database, const fs::path& backup)> change;
    // The verb of the expected message: "overwritten", "replaced" or "removed".
    std::string what;
    // True where the message must name the "-wal" file instead of the database file.
    bool names_the_log;
    // Whether a copy of the stored rows must turn up in backups/, which also decides how the
    // expected message ends.
    bool kept;
    // What the next start finds at the path, as the one who changed it left
    // it; empty where it finds no file or the program's own old one.
    std::string next_start_tournaments;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class LiveFileTest : public SqlRowsTest, public ::testing::WithParamInterface<ChangeCase> {
protected:
    // last.db knows only the first tournament; the second one and the dark theme are stored after
    // it was made. The rows found in a file therefore tell whether it is the backup or a copy of
    // the live database.
    void SetUp() override {
        SqlRowsTest::SetUp();
        add_tournament("Before the backup");
        ASSERT_EQ(call("create_backup", nlohmann::json{{"path", backup_file().string()}}.dump()), ok("null"));
        add_tournament("Answered after the backup");
        ASSERT_EQ(call("set_setting", setting("theme", "dark")), ok("null"));
    }

    // Lies outside backups/, so kept_copies() does not count it.
    fs::path backup_file() const { return folder() / "last.db"; }
};

TEST_P(LiveFileTest, AFileTakenAwayUnderTheProgramRefusesEveryLaterCommandAndLosesNothingAnswered) {
    const ChangeCase& c = GetParam();
    const std::string backup_bytes = read_bytes(backup_file());
    c.change(db_file(), backup_file());
    // Taken after the change and before the next command, so the comparison further down shows
    // whether the program itself wrote to the file.
    const std::string left = fs::exists(db_file()) ? read_bytes(db_file()) : "";

    // The first command after the change is the one that has to notice it. The copy must exist by
    // the time it is refused, because the message already names the copy's path.
    const auto refused = call("set_setting", setting("theme", "light"));
    const auto kept = kept_copies(folder());
    // Has to stop the test on a mismatch, since kept.front() below needs an element.
    ASSERT_EQ(kept.size(), c.kept ? 1u : 0u);
    const fs::path changed = c.names_the_log ? fs::path(db_file().string() + "-wal") : db_file();
    std::string expected = "The database file " + changed.string() + " was " + c.what +
                           " while the program ran, so nothing more is stored. Start the program again";
    expected += c.kept ? ", then restore " + kept.front().string() +
                             " on the settings page: it holds everything stored until then."
                       : ", then restore the last backup if anything is missing.";
    EXPECT_EQ(refused, error(expected));
    EXPECT_EQ(call("get_tournaments"), error(expected)) << "every later command is refused too";
    EXPECT_EQ(call("set_setting", setting("language", "en")), error(expected));

    if (c.kept) {
        EXPECT_EQ(query_file(kept.front(), "SELECT name FROM tournaments ORDER BY name"),
                  "Answered after the backup\nBefore the backup\n");
        EXPECT_EQ(query_file(kept.front(), "SELECT value FROM settings WHERE key = 'theme'"), "dark\n")
            << "the copy holds every answered write and not the refused one";
    }
    // The file at the path is as whoever changed it left it, and none of the
    // program's log is left to be played into it at the next start.
    EXPECT_FALSE(fs::exists(db_file().string() + "-wal"));
    // After FileRemoved there is nothing left at the path to compare or open.
    if (!fs::exists(db_file())) return;
    EXPECT_EQ(read_bytes(db_file()), left);
    // After LogRemoved the path still holds the program's own file, so it is compared with its
    // earlier bytes but not opened.
    if (c.next_start_tournaments.empty()) return;
    EXPECT_EQ(left, backup_bytes);
    auto next_start = app_lib::db::connection::open_connection(db_file());
    ASSERT_TRUE(next_start) << next_start.error();
    EXPECT_EQ(rows(*next_start, "SELECT name FROM tournaments ORDER BY name"), c.next_start_tournaments);
    EXPECT_EQ(rows(*next_start, "PRAGMA integrity_check"), "ok\n");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LiveFileTest,
    ::testing::Values(
        ChangeCase{"BackupCopiedIntoTheSameFile",
                   [](const fs::path& database, const fs::path& backup) {
                       // The new content goes into the very file the program has open, so the old
                       // pages are gone and no kept copy is expected.
                       fs::copy_file(backup, database, fs::copy_options::overwrite_existing);
                   },
                   "overwritten", false, false, "Before the backup\n"},
        ChangeCase{"AnotherFileMovedOverIt",
                   [](const fs::path& database, const fs::path& backup) {
                       // Copied beside the database first, so that the rename swaps the file in
                       // one step. The program's open handle still refers to the old file, whose
                       // rows can then be copied to backups/.
                       fs::copy_file(backup, database.parent_path() / "incoming.db");
                       fs::rename(database.parent_path() / "incoming.db", database);
                   },
                   "replaced", false, true, "Before the backup\n"},
        ChangeCase{"FileRemoved", [](const fs::path& database, const fs::path&) { fs::remove(database); }, "removed",
                   false, true, ""},
        ChangeCase{"LogRemoved",
                   [](const fs::path& database, const fs::path&) { fs::remove(database.string() + "-wal"); },
                   "removed", true, true, ""}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

using LiveFileCheckpointTest = SqlRowsTest;

TEST_F(LiveFileCheckpointTest, AFileCopiedOverWhileNothingIsWrittenGetsNoneOfTheLog) {
    add_tournament("Answered");
    const fs::path other = folder() / "other.db";
    {
        // The block ends the connection before the file is read and copied, so that other.db is
        // complete by itself.
        auto made = app_lib::db::connection::open_file(other);
        ASSERT_TRUE(made);
        ASSERT_TRUE(made->execute_batch("CREATE TABLE t (x); INSERT INTO t VALUES (1);"));
    }
    const std::string copied = read_bytes(other);
    // Without a filled log the test would show nothing, as there would be nothing to play into the
    // foreign file.
    ASSERT_GT(fs::file_size(db_file().string() + "-wal"), 0u);
    fs::copy_file(other, db_file(), fs::copy_options::overwrite_existing);
    db().look_at_file();
    EXPECT_FALSE(fs::exists(db_file().string() + "-wal")) << "a crash now leaves no log to play into the file";
    const std::string aside = db_file().filename().string() + "-wal.set-aside-";
    // Only the start of the new name is fixed, so the folder is searched by prefix. A size above 0
    // shows that the log's content survived the move.
    EXPECT_TRUE(std::any_of(fs::directory_iterator(db_file().parent_path()), fs::directory_iterator(),
                            [&](const fs::directory_entry& entry) {
                                return entry.path().filename().string().starts_with(aside) && entry.file_size() > 0;
                            }))
        << "the log is set aside, not destroyed";
    // Compared before query_file() opens the file, since opening a database may itself change it.
    EXPECT_EQ(read_bytes(db_file()), copied);
    EXPECT_EQ(query_file(db_file(), "PRAGMA integrity_check"), "ok\n");
    EXPECT_FALSE(call("get_tournaments").ok);
}

// A crash while what was stored is copied to where backups go: the database's
// folder is taken as a power cut would leave it the moment the copy's file
// appears there, and opened as the next start opens it.
TEST_F(LiveFileCheckpointTest, ACrashWhileWhatWasStoredIsCopiedLeavesNoLogBesideTheNewFile) {
    add_tournament("Before the backup");
    const fs::path backup = folder() / "last.db";
    ASSERT_EQ(call("create_backup", nlohmann::json{{"path", backup.string()}}.dump()), ok("null"));
    // A database that takes a while to copy, and saves in the log.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
         "INSERT INTO settings (key, value) SELECT 'bulk' || i, hex(randomblob(1000)) FROM n");
    add_tournament("Answered after the backup");
    // The bulk rows amount to about 40 MB, 20000 values of 2000 hex digits each. Some of that must
    // be in the log, or the simulated crash would have no log to leave behind.
    ASSERT_GT(fs::file_size(db_file().string() + "-wal"), 0u);

    const fs::path kept = folder() / "backups";
    const fs::path after_crash = folder() / "after-the-crash";
    // Both folders must exist beforehand: the watch needs one to be set on, and the thread copies
    // into the other.
    fs::create_directory(kept);
    fs::create_directory(after_crash);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Set before the thread starts and before the file is changed, so the creation of the copy
    // cannot be missed.
    ASSERT_GE(::inotify_add_watch(watch, kept.c_str(), IN_CREATE), 0);
    // Takes its snapshot while look_at_file() is still at work on the main thread. Nothing between
    // here and join() may leave the test early, because destroying a thread that was not joined
    // ends the whole process.
    std::thread crash([&] {
        pollfd created{watch, POLLIN, 0};
        // If no file appears within 60 seconds the thread gives up without copying, and the check
        // that the snapshot exists fails instead of the test hanging.
        if (::poll(&created, 1, 60'000) != 1) return;
        // The empty suffix stands for the database file itself. A missing log is the hoped-for
        // case, so its copy error is swallowed.
        for (const char* suffix : {"", "-wal"}) {
            std::error_code absent;
            fs::copy_file(db_file().string() + suffix, after_crash / (db_file().filename().string() + suffix), absent);
        }
    });
    fs::copy_file(backup, db_file().parent_path() / "incoming.db");
    fs::rename(db_file().parent_path() / "incoming.db", db_file());
    db().look_at_file();
    // The snapshot is complete only once the thread has ended, and the watch must stay open until
    // then.
    crash.join();
    ::close(watch);

    ASSERT_EQ(kept_copies(folder()).size(), 1u);
    const fs::path next_start = after_crash / db_file().filename();
    ASSERT_TRUE(fs::exists(next_start));
    // Checked before query_file() opens the snapshot, because opening it could create a log of its
    // own.
    EXPECT_FALSE(fs::exists(next_start.string() + "-wal")) << "the log of the old file lay beside the new one";
    EXPECT_EQ(query_file(next_start, "SELECT name FROM tournaments ORDER BY name"), "Before the backup\n");
    EXPECT_EQ(query_file(next_start, "PRAGMA integrity_check"), "ok\n");
}

TEST_F(LiveFileCheckpointTest, CheckpointsOfTheEngineAndOfASecondStartAreNoChangeOfTheFile) {
    // Moves the log into the database file and empties it, so both files change by the engine's
    // own doing.
    exec("PRAGMA wal_checkpoint(TRUNCATE)");
    EXPECT_EQ(call("set_setting", setting("theme", "system")), ok("null"));
    // A second copy of the program on the same file writes and moves its log in.
    auto second = app_lib::db::connection::open_connection(db_file());
    ASSERT_TRUE(second) << second.error();
    ASSERT_TRUE(second->execute_batch(
        "INSERT INTO settings (key, value) VALUES ('from_the_second', '1'); PRAGMA wal_checkpoint(TRUNCATE);"));
    add_tournament("Many pages");
    // About 6 MB in one transaction, more than SQLite's default threshold of 1000 pages of 4096
    // bytes, at which a commit starts a checkpoint by itself.
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
         "INSERT INTO settings (key, value) SELECT 'bulk' || i, hex(randomblob(1000)) FROM n");
    EXPECT_EQ(call("set_setting", setting("theme", "dark")), ok("null"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tournaments"), "1");
    EXPECT_TRUE(kept_copies(folder()).empty());
}

TEST_F(LiveFileCheckpointTest, AFileWhoseTimeAloneChangedKeepsEverythingAnswered) {
    add_tournament("Answered");
    const fs::path log = db_file().string() + "-wal";
    ASSERT_GT(fs::file_size(log), 0u);
    // Only the modification time moves, by one hour; the content stays. The log must then stay in
    // place and no copy may be made.
    fs::last_write_time(db_file(), fs::last_write_time(db_file()) + std::chrono::hours(1));
    db().look_at_file();
    EXPECT_EQ(call("set_setting", setting("theme", "dark")), ok("null"));
    EXPECT_TRUE(fs::exists(log));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tournaments"), "1");
    EXPECT_TRUE(kept_copies(folder()).empty());
}

// A second copy of the program moving the log into the file holds the
// checkpoint lock from its first page written until it has recorded them, so
// a look in between finds the file changed and no record of it yet.
TEST_F(LiveFileCheckpointTest, ALookWhileASecondCopyIsMidwayThroughACheckpointIsNoChange) {
    auto second = app_lib::db::connection::open_connection(db_file());
    ASSERT_TRUE(second) << second.error();
    ASSERT_TRUE(second->execute_batch("INSERT INTO settings (key, value) VALUES ('from_the_second', '1')"));
    // The engine's own handle of the second connection, so that the lock and the write below look
    // to the first connection like those of a real checkpoint.
    sqlite3_file* file = nullptr;
    ASSERT_EQ(sqlite3_file_control(second->get(), "main", SQLITE_FCNTL_FILE_POINTER, &file), SQLITE_OK);
    // Slot 1 of the locks SQLite keeps in the log's shared memory; the writer has slot 0, so the
    // first connection can still store while this one is held.
    constexpr int kCheckpointLock = 1;
    ASSERT_EQ(file->pMethods->xShmLock(file, kCheckpointLock, 1, SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE), SQLITE_OK);
    sqlite3_int64 size = 0;
    ASSERT_EQ(file->pMethods->xFileSize(file, &size), SQLITE_OK);
    const std::string page(4096, '\0');
    // Appends one page of zeros at the end: the file grows by 4096 bytes while its existing pages
    // stay intact.
    ASSERT_EQ(file->pMethods->xWrite(file, page.data(), static_cast<int>(page.size()), size), SQLITE_OK);

    EXPECT_EQ(call("set_setting", setting("theme", "dark")), ok("null"));
    db().look_at_file();
    // Released first, because the checkpoint on the next line takes the same lock.
    ASSERT_EQ(file->pMethods->xShmLock(file, kCheckpointLock, 1, SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE), SQLITE_OK);
    ASSERT_TRUE(second->execute_batch("PRAGMA wal_checkpoint(TRUNCATE)"));
    // This look comes after a finished checkpoint, so the growth seen earlier must not be held
    // against the file now either.
    db().look_at_file();
    EXPECT_EQ(call("set_setting", setting("theme", "light")), ok("null"));
    EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'from_the_second'"), "1");
    EXPECT_EQ(scalar("SELECT value FROM settings WHERE key = 'theme'"), "light");
    EXPECT_TRUE(kept_copies(folder()).empty());
}

}  // namespace
}  // namespace velmora::test
