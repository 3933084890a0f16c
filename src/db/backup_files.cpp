#include "db/backup_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "db/connection.hpp"
#include "models/ids.hpp"

namespace app_lib::db::backup_files {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryTagLength = 8;
constexpr std::array<std::string_view, 4> kEngineSuffixes = {"", "-journal", "-wal", "-shm"};
// The staging name of earlier versions, which a killed restore left behind.
constexpr std::string_view kOldStagingSuffix = ".restoring";

Error os_error() { return fail(os_error_text(errno)); }

Result<size_t> read_some(int file, char* buffer, size_t size) {
    for (;;) {
        ssize_t got = ::read(file, buffer, size);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) return os_error();
    }
}

Result<void> write_all(int file, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t put = ::write(file, bytes, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return os_error();
        }
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return {};
}

Result<void> pump(int from, off_t length, int to) {
    std::array<char, 1 << 16> buffer;
    while (length > 0) {
        auto got = read_some(from, buffer.data(), static_cast<size_t>(std::min<off_t>(length, buffer.size())));
        PASS_ON_FAILURE(got);
        if (*got == 0) return {};
        PASS_ON_FAILURE(write_all(to, buffer.data(), *got));
        length -= static_cast<off_t>(*got);
    }
    return {};
}

fs::path with_suffix(const fs::path& file, std::string_view suffix) {
    fs::path named = file;
    named += std::string(suffix);
    return named;
}

// The byte a writer locks to claim its temporary: far beyond the bytes the
// engine locks in a database (from 1 GiB on) and in its index (near the
// start), since the engine opens a claimed temporary as a database too.
constexpr off_t kClaimByte = off_t{1} << 62;
// A fresh name meets a clean-up that removed the file between its making and
// its claim only by a rare chance; a few tries are plenty.
constexpr int kNameTries = 4;

struct flock claim_range(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = kClaimByte;
    range.l_len = 1;
    return range;
}

// Waits for a clean-up that is looking at the file. A file system without
// such locks has no clean-up that could take the file either (see take_unclaimed).
Result<void> claim(int file) {
    struct flock range = claim_range(F_WRLCK);
    while (::fcntl(file, F_OFD_SETLKW, &range) != 0) {
        if (errno == EINTR) continue;
        if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP) return {};
        return os_error();
    }
    return {};
}

// True when no writer claims the file; it then stays unclaimable until `file` is closed.
bool take_unclaimed(int file) {
    struct flock range = claim_range(F_RDLCK);
    return ::fcntl(file, F_OFD_SETLK, &range) == 0;
}

std::optional<FileIdentity> identity_at(int folder, const std::string& name) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

void remove_engine_files_at(int folder, const std::string& name) {
    for (auto suffix : kEngineSuffixes) {
        if (!suffix.empty()) ::unlinkat(folder, (name + std::string(suffix)).c_str(), 0);
    }
}

// A name that Temporary made, or the engine's file of one.
struct TemporaryName {
    std::string_view target;         // the file it was to become
    std::string_view engine_suffix;  // empty for the temporary itself
};

std::optional<TemporaryName> temporary_name(std::string_view name) {
    const size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) return std::nullopt;
    const std::string_view tag = name.substr(mark + kTemporaryMark.size(), kTemporaryTagLength);
    if (tag.size() != kTemporaryTagLength || tag.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view suffix = name.substr(mark + kTemporaryMark.size() + kTemporaryTagLength);
    if (std::find(kEngineSuffixes.begin(), kEngineSuffixes.end(), suffix) == kEngineSuffixes.end()) return std::nullopt;
    return TemporaryName{name.substr(0, mark), suffix};
}

// Empty, or beginning with the database header: a copy the engine was writing.
bool holds_nothing_or_a_database(int file) {
    struct stat info {};
    if (::fstat(file, &info) != 0) return false;
    if (info.st_size == 0) return true;
    char header[sizeof kSqliteHeader];
    return ::pread(file, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
           std::memcmp(header, kSqliteHeader, sizeof header) == 0;
}

bool any_content(int) { return true; }

// Removes the temporary `name` in `folder` with the engine's files of it, if
// no writer claims it and `removable` agrees; the claim taken here keeps a
// writer from taking it meanwhile. The engine's files of a temporary that is
// gone are removed as well: the engine makes them only while the temporary is
// there, and its writer removes them before the temporary.
void remove_unclaimed(int folder, const std::string& name, bool (*removable)(int file)) {
    FileDescriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.is_open()) {
        if (errno == ENOENT) remove_engine_files_at(folder, name);
        return;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    if (!take_unclaimed(file.get())) return;
    // The name may have been given to another file since it was opened.
    if (identity_at(folder, name) != identity_of(file.get())) return;
    if (!removable(file.get())) return;
    remove_engine_files_at(folder, name);
    ::unlinkat(folder, name.c_str(), 0);
}

// The temporaries in `folder` that `keep` accepts, each named once, also
// where only the engine's files of one are seen.
template <typename Keep>
std::vector<std::string> temporaries_among(const fs::path& folder, Keep keep) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string entry_name = entry.path().filename().string();
        const auto temporary = temporary_name(entry_name);
        if (!temporary || !keep(entry_name, *temporary)) continue;
        std::string own = entry_name.substr(0, entry_name.size() - temporary->engine_suffix.size());
        if (std::find(found.begin(), found.end(), own) == found.end()) found.push_back(std::move(own));
    }
    return found;
}

fs::path resolved(const fs::path& file) {
    std::error_code ignored;
    auto real = fs::weakly_canonical(file, ignored);
    return real.empty() ? file.lexically_normal() : real;
}

Result<void> copy_pages(sqlite3* from, sqlite3* to) {
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy) return engine_error(to);
    sqlite3_backup_step(copy, -1);
    if (sqlite3_backup_finish(copy) != SQLITE_OK) return engine_error(to);
    return {};
}

}  // namespace

std::string os_error_text(int code) {
    return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

fs::path wal_of(const fs::path& database) { return with_suffix(database, "-wal"); }
fs::path shm_of(const fs::path& database) { return with_suffix(database, "-shm"); }
fs::path pre_restore_of(const fs::path& database) { return fs::path(database).replace_extension("db.pre-restore"); }

Result<Temporary> Temporary::beside(const fs::path& target, mode_t mode) {
    const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    FileDescriptor folder(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.is_open()) return os_error();
    return in_folder(folder.get(), target, mode);
}

// Made by us, so the system names what went wrong (the engine would only say
// "unable to open database file"); new, so an earlier file is never reused.
Result<Temporary> Temporary::in_folder(int folder, const fs::path& target, mode_t mode) {
    FileDescriptor own_folder(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!own_folder.is_open()) return os_error();
    const std::string target_name = target.filename().string();
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const std::string name =
            target_name + std::string(kTemporaryMark) + models::new_id().substr(0, kTemporaryTagLength);
        FileDescriptor file(
            ::openat(own_folder.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!file.is_open() && errno == EEXIST) continue;
        if (!file.is_open()) return os_error();
        if (auto claimed = claim(file.get()); !claimed) {
            ::unlinkat(own_folder.get(), name.c_str(), 0);
            return std::move(claimed).take_error();
        }
        // A clean-up that looked at the new file before the claim may have removed it.
        if (identity_at(own_folder.get(), name) != identity_of(file.get())) continue;
        return Temporary(std::move(own_folder), name, target_name, with_suffix(target, name.substr(target_name.size())),
                         std::move(file));
    }
    return fail(os_error_text(ENOENT));
}

Result<void> Temporary::rename_into_place() const {
    if (::renameat(folder_.get(), name_.c_str(), folder_.get(), target_name_.c_str()) != 0) return os_error();
    return {};
}

Result<FileDescriptor> Temporary::engine_file(std::string_view suffix) const {
    const std::string name = name_ + std::string(suffix);
    FileDescriptor file(::openat(folder_.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file.is_open()) return os_error();
    return file;
}

void Temporary::remove() const {
    remove_engine_files_at(folder_.get(), name_);
    ::unlinkat(folder_.get(), name_.c_str(), 0);
}

void remove_stale_temporaries(const fs::path& database) {
    const std::string name = database.filename().string();
    const fs::path folder = database.parent_path();
    FileDescriptor opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened.is_open()) return;
    const auto ours = [&](const std::string& entry_name, const TemporaryName&) { return entry_name.rfind(name, 0) == 0; };
    for (const auto& temporary : temporaries_among(folder, ours)) remove_unclaimed(opened.get(), temporary, any_content);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string entry_name = entry.path().filename().string();
        if (entry_name.rfind(name, 0) == 0 &&
            std::string_view(entry_name).substr(name.size()).rfind(kOldStagingSuffix, 0) == 0) {
            ::unlinkat(opened.get(), entry_name.c_str(), 0);
        }
    }
}

void remove_interrupted_copies(const fs::path& folder, std::span<const std::string_view> extensions) {
    FileDescriptor opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened.is_open()) return;
    const auto backups = [&](const std::string&, const TemporaryName& temporary) {
        const std::string extension = fs::path(std::string(temporary.target)).extension().string();
        return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
    };
    for (const auto& temporary : temporaries_among(folder, backups)) {
        remove_unclaimed(opened.get(), temporary, holds_nothing_or_a_database);
    }
}

std::optional<FileIdentity> identity_of(int file) {
    struct stat info {};
    if (::fstat(file, &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<FileIdentity> identity_of(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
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

bool is_database_identity(const FileIdentity& candidate, const fs::path& database) {
    for (const auto& file : {database, wal_of(database), shm_of(database), pre_restore_of(database)}) {
        if (identity_of(file) == candidate) return true;
    }
    return false;
}

Result<void> fill_from(const FileDescriptor& source, off_t length, int target) {
    if (::lseek(source.get(), 0, SEEK_SET) != 0) return os_error();
    PASS_ON_FAILURE(pump(source.get(), length, target));
    if (::fsync(target) != 0) return os_error();
    return {};
}

Result<void> copy_database(const Connection& from, const fs::path& target) {
    auto temporary = Temporary::beside(target);
    PASS_ON_FAILURE(temporary);
    Result<void> copied = [&]() -> Result<void> {
        auto out = connection::open_file(temporary->path());
        PASS_ON_FAILURE(out);
        return copy_pages(from.get(), out->get());
    }();
    if (copied) copied = temporary->rename_into_place();
    if (!copied) temporary->remove();
    return copied;
}

Result<void> replace_content(const Connection& from, const Connection& to) { return copy_pages(from.get(), to.get()); }

}  // namespace app_lib::db::backup_files
