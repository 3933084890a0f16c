#include "host/services/file_access.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace app_lib::host::file_access {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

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

    Result<std::string> admit_path(const fs::path& path) {
        return admit(path.string(), scope_, {folders_, chosen_, database()});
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
    for (const auto& c : cases) {
        auto admitted = admit_path(c.path);
        EXPECT_EQ(admitted ? *admitted : admitted.error(), c.answer) << c.path;
    }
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
        auto admitted = admit_path(path);
        ASSERT_FALSE(admitted) << path;
        EXPECT_EQ(admitted.error(), "forbidden path: " + path.string() + " belongs to the program's database");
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
        auto admitted = admit_path(path);
        ASSERT_TRUE(admitted) << path << ": " << admitted.error();
        // A pipe without a writer must not hold the reader up.
        auto read = read_regular_file(*admitted);
        EXPECT_EQ(read ? "read" : read.error(), "not a regular file: " + path.string());
        auto written = replace_file(*admitted, "x");
        EXPECT_EQ(written ? "written" : written.error(), "not a regular file: " + path.string());
    }
    EXPECT_EQ(read_bytes(outside() / "secret.txt"), "secret");
    auto missing = read_regular_file((inside() / "missing.txt").string());
    EXPECT_EQ(missing ? "read" : missing.error(),
              "failed to open " + (inside() / "missing.txt").string() + ": No such file or directory (os error 2)");
}

TEST_F(FileAccessTest, AWriteReplacesTheFileWholeAndLeavesNothingBeside) {
    const fs::path target = inside() / "results.csv";
    write_bytes(target, "old content");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(replace_file(target.string(), "new"));
    EXPECT_EQ(read_bytes(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    auto read = read_regular_file(target.string());
    EXPECT_EQ(read ? *read : read.error(), "new");

    const fs::path nowhere = inside() / "missing" / "results.csv";
    auto failed = replace_file(nowhere.string(), "x");
    EXPECT_EQ(failed ? "written" : failed.error(),
              "failed to open " + nowhere.string() + ": No such file or directory (os error 2)");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(inside())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data", "results.csv"}));
}

}  // namespace
}  // namespace app_lib::host::file_access
