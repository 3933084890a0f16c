/*
 * Mounts a small tmpfs, places the program folder on it and checks backup and restore when that
 * disk runs full. SetUp mounts the disk before the base fixture starts, a filler file then takes
 * up the free room, and the commands run against what is left. Backups go to the test's usual
 * folder, outside the small disk, so they do not use up its room. Without the right to mount, the
 * tests are skipped.
 */
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <fstream>

#include "sql_rows_fixture.hpp"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// 16 << 20 is 16,777,216 bytes, passed to the mount as its size option.
constexpr int64_t kDiskBytes = 16 << 20;

// A failed statvfs counts as no free room, which also ends the loop in fill_leaving.
int64_t free_bytes(const fs::path& folder) {
    struct statvfs disk {};
    return ::statvfs(folder.c_str(), &disk) == 0 ? static_cast<int64_t>(disk.f_bavail) * disk.f_frsize : 0;
}

// Sorted because directory_iterator gives entries in no fixed order, while the caller compares
// against a fixed list.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The program runs from a small disk of the test's own, as from a USB stick
// that fills up; what it writes elsewhere goes to the test's usual folder.
class SmallDiskTest : public SqlRowsTest {
protected:
    // program_folder() returns disk_, so the path must be set and the disk mounted before the base
    // SetUp runs. GTEST_SKIP returns from here at once, and GoogleTest still calls TearDown, which
    // is why mounted_ records whether there is anything to unmount.
    void SetUp() override {
        disk_ = folder() / "stick";
        fs::create_directory(disk_);
        const std::string options = "size=" + std::to_string(kDiskBytes);
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            GTEST_SKIP() << "a small disk cannot be mounted here (" << std::strerror(errno)
                         << "); these tests need the right to mount a tmpfs, as root has";
        }
        mounted_ = true;
        SqlRowsTest::SetUp();
    }
    void TearDown() override {
        // MNT_DETACH takes the mount away even while files on it are open; a plain unmount would
        // fail as busy.
        if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
    }
    fs::path program_folder() const override { return disk_; }

    // Fills the disk until `left` bytes are free.
    void fill_leaving(int64_t left) {
        // Appends blocks of 4096 bytes until at most `left` plus one block is free, or a write
        // fails. Each block is flushed so that the next statvfs counts it. Calls only ever use up
        // room: to get more free space, call empty_the_disk first.
        std::ofstream filler(disk_ / "filler", std::ios::binary | std::ios::app);
        const std::string block(4096, 'x');
        while (free_bytes(disk_) > left + static_cast<int64_t>(block.size()) && filler.write(block.data(), block.size())) {
            filler.flush();
        }
    }
    void empty_the_disk() { fs::remove(disk_ / "filler"); }

    // Many pages of participants, so the copies are of a size the disk can run out of.
    void add_bulk(const std::string& tournament_id, int rows) {
        // The recursive query counts from 1 to `rows`. Each row's notes are 500 random bytes as
        // 1000 hex digits, so 1500 rows hold about 1.5 MB of notes.
        run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < CAST(?2 AS INTEGER)) "
            "INSERT INTO participants (id, tournament_id, first_name, last_name, club, notes) "
            "SELECT lower(hex(randomblob(16))), ?1, 'Anna', 'Reihe ' || i, 'BSV', hex(randomblob(500)) FROM n",
            {tournament_id, std::to_string(rows)});
    }

    fs::path disk_;
    bool mounted_ = false;
};

TEST_F(SmallDiskTest, ABackupToAnotherDiskTakesTheLogWhileTheDatabaseDiskIsFull) {
    add_tournament("In the file");
    // Moves the log into the database file and empties it, so the next tournament is written to
    // the log alone. A backup that copied just the main file would miss it.
    exec("PRAGMA wal_checkpoint(TRUNCATE)");
    add_tournament("Only in the log");
    fill_leaving(0);

    const fs::path target = folder() / "elsewhere" / "copy.db";
    ASSERT_EQ(call("create_backup", nlohmann::json{{"path", target.string()}}.dump()), ok("null"));
    auto copy = app_lib::db::connection::open_file(target);
    ASSERT_TRUE(copy);
    EXPECT_EQ(rows(*copy, "SELECT name FROM tournaments ORDER BY name"), "In the file\nOnly in the log\n");
    EXPECT_EQ(column("SELECT name FROM tournaments ORDER BY name"), "In the file|Only in the log");
}

// How far a restore gets on the disk before the room runs out.
struct RoomCase {
    const char* step;
    double free_in_backups;  // free room, in sizes of the backup
};

TEST_F(SmallDiskTest, ARestoreRefusedForWantOfRoomLeavesNoCopyBehindAndSaysWhatItNeeds) {
    add_bulk(add_tournament("Live"), 1500);
    const fs::path backup = folder() / "backup.db";
    ASSERT_EQ(call("create_backup", nlohmann::json{{"path", backup.string()}}.dump()), ok("null"));
    // Added after the backup, so this name tells the two contents apart: it must survive each
    // refused restore and vanish after the successful one.
    add_tournament("Only live");
    exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const int64_t backup_bytes = static_cast<int64_t>(fs::file_size(backup));
    const fs::path data = db_file().parent_path();
    const auto restore = nlohmann::json{{"path", backup.string()}}.dump();

    // For a backup of 2,000,000 bytes the three cases leave about 1,000,000, 3,200,000 and
    // 4,800,000 bytes: too little for one copy, enough for one but not two, and enough for two but
    // not for the rewrite that follows.
    for (const auto& c : std::vector<RoomCase>{{"staging the backup", 0.5},
                                               {"the safety copy", 1.6},
                                               {"replacing the content", 2.4}}) {
        SCOPED_TRACE(c.step);
        fill_leaving(static_cast<int64_t>(c.free_in_backups * static_cast<double>(backup_bytes)));
        const auto refused = call("restore_backup", restore);
        ASSERT_FALSE(refused.ok);
        // The wording depends on who hits the limit: the first is the operating system's error for
        // a file write, the second is SQLite's own.
        EXPECT_TRUE(refused.text.find("No space left on device (os error 28)") != std::string::npos ||
                    refused.text.find("database or disk is full") != std::string::npos)
            << refused.text;
        EXPECT_NE(refused.text.find("; a restore needs "), std::string::npos) << refused.text;
        EXPECT_NE(refused.text.find(" MB free in " + data.string() + ", "), std::string::npos) << refused.text;
        // The database and SQLite's two companion files are all that may remain, so a leftover
        // staged or safety copy fails here.
        EXPECT_EQ(names_in(data), (std::vector<std::string>{"3vavived.db", "3vavived.db-shm", "3vavived.db-wal"}));
        EXPECT_EQ(column("SELECT name FROM tournaments ORDER BY name"), "Live|Only live");
        empty_the_disk();
    }
    ASSERT_EQ(call("restore_backup", restore), ok("null"));
    EXPECT_EQ(column("SELECT name FROM tournaments ORDER BY name"), "Live");
    EXPECT_EQ(call("set_setting", nlohmann::json{{"key", "theme"}, {"value", "dark"}}.dump()), ok("null"))
        << "a restore changes the file only as the engine does, and the next save goes through";
}

}  // namespace
}  // namespace velmora::test
