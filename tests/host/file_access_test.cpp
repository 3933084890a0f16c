#include "host/services/file_access.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace app_lib::host::file_access {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The names in `folder`, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A scope folder `inside` with the program's data folder in it, and a folder
// `outside` that no scope admits.
class FileAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(inside() / "data");
        fs::create_directories(outside());
        for (const char* name : {"3vavived.db", "3vavived.db-wal", "3vavived.db-shm"}) {
            write_bytes(inside() / "data" / name, "live");
        }
        write_bytes(outside() / "secret.txt", "secret");
        folders_ = {{"$TEMP", inside().string()}};
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path inside() const { return root_ / "inside"; }
    fs::path outside() const { return root_ / "outside"; }
    fs::path database() const { return inside() / "data" / "3vavived.db"; }

    Result<Place> admit_path(const fs::path& path) { return admit(path.string(), scope_, {folders_, chosen_, database()}); }
    // The real place of a path, or the refusal.
    std::string admitted(const fs::path& path) {
        auto place = admit_path(path);
        return place ? place->shown : place.error();
    }

    fs::path root_;
    acl::Scope scope_{{"$TEMP/**"}, {}};
    acl::BaseFolders folders_;
    std::set<std::string> chosen_;
};

TEST_F(FileAccessTest, ScopesAreMatchedWhereTheFileReallyLies) {
    fs::create_directory_symlink(outside(), inside() / "link");
    fs::create_directory_symlink(outside() / "not-yet", inside() / "dangling");
    // A scope folder reached through a link of its own still admits its files.
    fs::create_directory_symlink(inside(), root_ / "inside-link");
    folders_ = {{"$TEMP", (root_ / "inside-link").string()}};

    const struct {
        fs::path path;
        std::string answer;  // the real place, or the refusal
    } cases[] = {
        {inside() / "list.pdf", (inside() / "list.pdf").string()},
        {inside() / "new" / "deeper" / "list.pdf", (inside() / "new" / "deeper" / "list.pdf").string()},
        {root_ / "inside-link" / "list.pdf", (inside() / "list.pdf").string()},
        {inside() / "link" / "secret.txt", "forbidden path: " + (inside() / "link" / "secret.txt").string()},
        {inside() / "link" / "new" / "x.txt", "forbidden path: " + (inside() / "link" / "new" / "x.txt").string()},
        {inside() / "dangling" / "x.txt", "forbidden path: " + (inside() / "dangling" / "x.txt").string()},
        {outside() / "secret.txt", "forbidden path: " + (outside() / "secret.txt").string()},
    };
    for (const auto& c : cases) EXPECT_EQ(admitted(c.path), c.answer) << c.path;
    chosen_.insert((outside() / "picked.txt").string());
    EXPECT_TRUE(admit_path(outside() / "picked.txt")) << "a file the user picked in a dialog";
}

TEST_F(FileAccessTest, TheDatabaseFolderAndFilesAreOutOfReachHoweverTheyAreNamed) {
    fs::create_hard_link(database(), inside() / "copy.db");
    fs::create_directory_symlink(inside() / "data", inside() / "data-link");
    chosen_.insert(database().string());
    chosen_.insert((inside() / "data" / "3vavived.db-journal").string());
    const fs::path data = inside() / "data";
    // Journals the engine would play into the database at the next open, the
    // program's own copies and temporaries, and the folder itself.
    for (const auto& path : {database(), fs::path(database().string() + "-wal"), fs::path(database().string() + "-shm"),
                             fs::path(database().string() + "-journal"), fs::path(database().string() + "-mj1a2b3c4d"),
                             data / "3vavived.db.pre-restore", data / "3vavived.db.tmp-1a2b3c4d", data / "export.xlsx",
                             data / "new" / "deeper", data, inside() / "data/", inside() / "copy.db",
                             inside() / "data-link" / "3vavived.db-journal", data / "." / "3vavived.db"}) {
        EXPECT_EQ(admitted(path), "forbidden path: " + path.string() + " belongs to the program's database");
    }
    EXPECT_TRUE(admit_path(inside() / "data-export.xlsx"));
    EXPECT_TRUE(admit_path(inside() / "3vavived.db-journal")) << "only the database's own folder is out of reach";
}

TEST_F(FileAccessTest, OnlyRegularFilesAreReadOrReplaced) {
    fs::create_symlink(outside() / "secret.txt", inside() / "file-link");
    const fs::path fifo = inside() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(inside() / "folder");
    for (const auto& path : {inside() / "file-link", fifo, inside() / "folder"}) {
        auto place = admit_path(path);
        ASSERT_TRUE(place) << path << ": " << place.error();
        // A pipe without a writer must not hold the reader up.
        auto read = read_regular_file(*place);
        EXPECT_EQ(read ? "read" : read.error(), "not a regular file: " + path.string());
        auto written = replace_file(*place, "x");
        EXPECT_EQ(written ? "written" : written.error(), "not a regular file: " + path.string());
    }
    EXPECT_EQ(read_bytes(outside() / "secret.txt"), "secret");
    auto missing = read_regular_file(*admit_path(inside() / "missing.txt"));
    EXPECT_EQ(missing ? "read" : missing.error(),
              "failed to open " + (inside() / "missing.txt").string() + ": No such file or directory (os error 2)");
}

TEST_F(FileAccessTest, AWriteReplacesTheFileWholeAndLeavesNothingBeside) {
    const fs::path target = inside() / "results.csv";
    write_bytes(target, "old content");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(replace_file(*admit_path(target), "new"));
    EXPECT_EQ(read_bytes(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    auto read = read_regular_file(*admit_path(target));
    EXPECT_EQ(read ? *read : read.error(), "new");

    const fs::path nowhere = inside() / "missing" / "results.csv";
    auto failed = replace_file(*admit_path(nowhere), "x");
    EXPECT_EQ(failed ? "written" : failed.error(),
              "failed to open " + nowhere.string() + ": No such file or directory (os error 2)");
    EXPECT_EQ(names_in(inside()), (std::vector<std::string>{"data", "results.csv"}));
}

TEST_F(FileAccessTest, FoldersAreMadeOnlyWhereTheyMayBe) {
    const fs::path nested = inside() / "exports" / "2026" / "pdf";
    auto flat = make_folder(*admit_path(nested), false);
    EXPECT_EQ(flat ? "made" : flat.error(),
              "failed to create directory " + nested.string() + ": No such file or directory (os error 2)");
    ASSERT_TRUE(make_folder(*admit_path(nested), true));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(make_folder(*admit_path(nested), true)) << "a folder that is there is no failure";
    auto again = make_folder(*admit_path(nested), false);
    EXPECT_EQ(again ? "made" : again.error(),
              "failed to create directory " + nested.string() + ": File exists (os error 17)");
}

// Another process swaps a folder of the scope with a link into the database's
// folder as fast as it can while files are written and read there: nothing
// may land in the database's folder, no read may return the live database,
// and the lock this process holds on it, as the engine does, must stay.
TEST_F(FileAccessTest, AFolderSwappedWithALinkIntoTheDatabaseFolderNeverLetsACallThrough) {
    const fs::path box = inside() / "box";
    fs::create_directory(box);
    write_bytes(box / "3vavived.db", "decoy");
    fs::create_directory_symlink(inside() / "data", inside() / "swap");
    const FileDescriptor live(::open(database().c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(live.is_open());
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 1 << 30;
    lock.l_len = 1;
    ASSERT_EQ(::fcntl(live.get(), F_SETLK, &lock), 0);

    std::atomic<bool> stop = false;
    std::atomic<int> swaps = 0;
    std::thread swapper([&] {
        const FileDescriptor folder(::open(inside().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        while (!stop) {
            if (::renameat2(folder.get(), "box", folder.get(), "swap", RENAME_EXCHANGE) == 0) ++swaps;
        }
    });
    int written = 0;
    int read = 0;
    // At least 2,000 rounds, and on until the swapper has swapped and a write
    // and a read have each gone through between its swaps: on a busy machine
    // the swapper may not have run yet, or every call of a short run may meet
    // the link. The cap only keeps a broken build from looping for ever.
    const auto each_seen = [&] { return swaps > 0 && written > 0 && read > 0; };
    for (int round = 0; round < 2'000'000 && (round < 2000 || !each_seen()); ++round) {
        if (auto place = admit_path(box / "export.csv"); place && replace_file(*place, "exported")) ++written;
        if (auto place = admit_path(box / "3vavived.db")) {
            auto bytes = read_regular_file(*place);
            if (!bytes) continue;
            ++read;
            ASSERT_EQ(*bytes, "decoy") << "round " << round;
        }
    }
    stop = true;
    swapper.join();

    EXPECT_GT(swaps, 0);
    EXPECT_GT(written, 0);
    EXPECT_GT(read, 0);
    EXPECT_EQ(names_in(inside() / "data"), (std::vector<std::string>{"3vavived.db", "3vavived.db-shm", "3vavived.db-wal"}));
    // An open-file-description lock meets this process's own record locks.
    // Asked before anything else here opens and closes the file.
    const FileDescriptor probe(::open(database().c_str(), O_RDWR | O_CLOEXEC));
    struct flock wanted = lock;
    wanted.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(probe.get(), F_OFD_GETLK, &wanted), 0);
    EXPECT_EQ(wanted.l_type, F_RDLCK) << "a descriptor of the live database was closed";
    EXPECT_EQ(read_bytes(database()), "live");
}

}  // namespace
}  // namespace app_lib::host::file_access
