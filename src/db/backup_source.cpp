#include "db/backup_source.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace app_lib::db::backup_source {

namespace {

using files::os_error_text;

constexpr const char* kUnreadable = "Failed to read backup file: ";

// The database header's fields (big-endian): the page size, the change
// counter that the page count is valid for, the page count and the counter
// again as the engine last wrote it.
constexpr size_t kDatabaseHeaderSize = 100;
constexpr size_t kPageSizeAt = 16;
constexpr size_t kChangeCounterAt = 24;
constexpr size_t kPageCountAt = 28;
constexpr size_t kValidForAt = 92;

// The log's header and each frame's: the page size and the run's two salts,
// which every frame of the run repeats.
constexpr size_t kLogHeaderSize = 32;
constexpr size_t kLogPageSizeAt = 8;
constexpr size_t kLogSaltsAt = 16;
constexpr size_t kFrameHeaderSize = 24;
constexpr size_t kFrameSaltsAt = 8;
constexpr size_t kSaltsSize = 8;
constexpr std::array<uint32_t, 2> kLogMagic = {0x377f0682, 0x377f0683};

// The rollback journal's header: its magic, then (big-endian) the number of
// pages the database had when the transaction began, the sector size that
// aligns each header, and the page size.
constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr size_t kJournalHeaderSize = 28;
constexpr size_t kJournalPagesAt = 16;
constexpr size_t kJournalSectorAt = 20;
constexpr size_t kJournalPageSizeAt = 24;
constexpr off_t kLargestSector = 65536;
// Each page record holds its number and its checksum beside the page.
constexpr off_t kPageRecordExtra = 8;

uint32_t big_endian(const unsigned char* bytes, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) value = value << 8 | bytes[i];
    return value;
}

// A page size the engine accepts: a power of two from 512 to 65536, the last
// written as 1.
std::optional<off_t> page_size_of(uint32_t stored) {
    const uint32_t size = stored == 1 ? 65536 : stored;
    if (size < 512 || size > 65536 || (size & (size - 1)) != 0) return std::nullopt;
    return static_cast<off_t>(size);
}

// Up to `size` bytes at `offset`; fewer only at the end of the file.
Result<size_t> read_at(int file, unsigned char* buffer, size_t size, off_t offset) {
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::pread(file, buffer + filled, size - filled, offset + static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(os_error_text(errno));
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    return filled;
}

// Opened without waiting: a pipe without a writer would hold the open, and
// with it every command, until someone writes to it. Only a regular file is
// read; a folder answers as reading one would.
Result<Source> open_regular(const std::string& path, const std::string& unreadable) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.is_open()) return fail(unreadable + os_error_text(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return fail(unreadable + os_error_text(errno));
    if (S_ISDIR(info.st_mode)) return fail(unreadable + os_error_text(EISDIR));
    if (!S_ISREG(info.st_mode)) return fail(kInvalidPath);
    return Source{std::move(file), info.st_size};
}

// The engine reads the pages the header counts when the count is valid for
// the file's last change, and the whole file otherwise (a file of a version
// from before the count); of a header with a page size it refuses, only the
// header, which is all it looks at before refusing it.
off_t database_length(const unsigned char* header, off_t file_size) {
    const auto page_size = page_size_of(big_endian(header + kPageSizeAt, 2));
    if (!page_size) return std::min<off_t>(file_size, kDatabaseHeaderSize);
    const off_t pages = big_endian(header + kPageCountAt, 4);
    const bool counted = pages > 0 && std::memcmp(header + kChangeCounterAt, header + kValidForAt, 4) == 0;
    return counted ? std::min(file_size, pages * *page_size) : file_size;
}

// The engine reads a log's frames from its start until the first one that is
// not of the header's run; a log with a header it does not know it ignores.
Result<off_t> log_length(int file, off_t file_size) {
    unsigned char header[kLogHeaderSize];
    auto got = read_at(file, header, sizeof header, 0);
    PASS_ON_FAILURE(got);
    if (*got < sizeof header) return off_t{0};
    const uint32_t magic = big_endian(header, 4);
    const auto page_size = page_size_of(big_endian(header + kLogPageSizeAt, 4));
    if (std::find(kLogMagic.begin(), kLogMagic.end(), magic) == kLogMagic.end() || !page_size) return off_t{0};
    const off_t frame_size = static_cast<off_t>(kFrameHeaderSize) + *page_size;
    off_t length = kLogHeaderSize;
    for (; length + frame_size <= file_size; length += frame_size) {
        unsigned char frame[kFrameHeaderSize];
        auto read = read_at(file, frame, sizeof frame, length);
        PASS_ON_FAILURE(read);
        if (*read < sizeof frame || std::memcmp(frame + kFrameSaltsAt, header + kLogSaltsAt, kSaltsSize) != 0) break;
    }
    return length == static_cast<off_t>(kLogHeaderSize) ? off_t{0} : length;
}

// The engine keeps at most one record of each page the database had, and a
// header per segment; past that a journal holds nothing it plays back. One
// whose header is not a journal's it does not play back at all.
Result<off_t> journal_length(int file, off_t file_size) {
    unsigned char header[kJournalHeaderSize];
    auto got = read_at(file, header, sizeof header, 0);
    PASS_ON_FAILURE(got);
    if (*got < sizeof header || std::memcmp(header, kJournalMagic, sizeof kJournalMagic) != 0) return off_t{0};
    const auto page_size = page_size_of(big_endian(header + kJournalPageSizeAt, 4));
    if (!page_size) return off_t{0};
    const off_t pages = big_endian(header + kJournalPagesAt, 4);
    const off_t sector = std::min<off_t>(big_endian(header + kJournalSectorAt, 4), kLargestSector);
    return std::min(file_size, (pages + 1) * (sector + *page_size + kPageRecordExtra));
}

// A file beside the chosen one, named with `suffix`, measured by `measure`:
// nullopt when it is not there or holds nothing the engine reads.
Result<std::optional<Source>> open_companion(const std::string& path, const std::filesystem::path& live,
                                             std::string_view suffix, Result<off_t> (*measure)(int, off_t)) {
    const std::string companion = path + std::string(suffix);
    const std::string unreadable = kUnreadable + std::filesystem::path(companion).filename().string() + ": ";
    struct stat info {};
    if (::stat(companion.c_str(), &info) != 0) {
        // Beside a file whose name is near the bound, no companion's name fits.
        if (errno == ENOENT || errno == ENAMETOOLONG) return std::optional<Source>();
        return fail(unreadable + os_error_text(errno));
    }
    if (backup_files::is_database_file(companion, live)) return fail(kInvalidPath);
    auto opened = open_regular(companion, unreadable);
    PASS_ON_FAILURE(opened);
    auto length = measure(opened->file.get(), opened->length);
    PASS_ON_FAILURE_WITH(unreadable, length);
    if (*length == 0) return std::optional<Source>();
    opened->length = *length;
    return std::optional<Source>(std::move(*opened));
}

}  // namespace

Result<Source> open_database(const std::string& path) {
    auto source = open_regular(path, kUnreadable);
    if (!source) return source;
    unsigned char header[kDatabaseHeaderSize];
    auto got = read_at(source->file.get(), header, sizeof header, 0);
    PASS_ON_FAILURE_WITH(kUnreadable, got);
    if (*got < sizeof backup_files::kSqliteHeader) return fail(std::string(kUnreadable) + "failed to fill whole buffer");
    if (std::memcmp(header, backup_files::kSqliteHeader, sizeof backup_files::kSqliteHeader) != 0) {
        return fail("Invalid backup file: not a SQLite database");
    }
    if (*got == sizeof header) source->length = database_length(header, source->length);
    return source;
}

Result<Companions> open_companions(const std::string& path, const std::filesystem::path& live, Source& database) {
    Companions companions;
    auto log = open_companion(path, live, "-wal", log_length);
    PASS_ON_FAILURE(log);
    companions.log = std::move(*log);
    auto journal = open_companion(path, live, "-journal", journal_length);
    PASS_ON_FAILURE(journal);
    companions.journal = std::move(*journal);
    if (companions.journal) {
        struct stat info {};
        if (::fstat(database.file.get(), &info) != 0) return fail(kUnreadable + os_error_text(errno));
        database.length = info.st_size;
    }
    return companions;
}

}  // namespace app_lib::db::backup_source
