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

Result<size_t> read_some(const FileDescriptor& file, char* buffer, size_t size) {
    for (;;) {
        ssize_t got = ::read(file.get(), buffer, size);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) return os_error();
    }
}

Result<void> write_all(const FileDescriptor& file, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t put = ::write(file.get(), bytes, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return os_error();
        }
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return {};
}

Result<void> pump(const FileDescriptor& from, const FileDescriptor& to) {
    std::array<char, 1 << 16> buffer;
    for (;;) {
        auto got = read_some(from, buffer.data(), buffer.size());
        if (!got) return std::move(got).take_error();
        if (*got == 0) return {};
        if (auto put = write_all(to, buffer.data(), *got); !put) return put;
    }
}

fs::path with_suffix(const fs::path& file, std::string_view suffix) {
    fs::path named = file;
    named += std::string(suffix);
    return named;
}

void remove_quietly(const fs::path& file) { ::unlink(file.c_str()); }

// A name that temporary_beside made, or the engine's file of one.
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
bool holds_nothing_or_a_database(const fs::path& file) {
    FileDescriptor in(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!in.is_open()) return false;
    struct stat info {};
    if (::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (info.st_size == 0) return true;
    char header[sizeof kSqliteHeader];
    return ::pread(in.get(), header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
           std::memcmp(header, kSqliteHeader, sizeof header) == 0;
}

std::optional<std::pair<dev_t, ino_t>> identity(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

fs::path resolved(const fs::path& file) {
    std::error_code ignored;
    auto real = fs::weakly_canonical(file, ignored);
    return real.empty() ? file.lexically_normal() : real;
}

// Made by us, so the system names what went wrong (the engine would only say
// "unable to open database file"); new, so an earlier file is never reused.
Result<void> create_empty(const fs::path& file) {
    FileDescriptor created(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!created.is_open()) return os_error();
    if (created.close() != 0) return os_error();
    return {};
}

Result<void> copy_pages(sqlite3* from, sqlite3* to) {
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy) return engine_error(to);
    sqlite3_backup_step(copy, -1);
    if (sqlite3_backup_finish(copy) != SQLITE_OK) return engine_error(to);
    return {};
}

Result<void> rename_into_place(const fs::path& temporary, const fs::path& target) {
    if (::rename(temporary.c_str(), target.c_str()) != 0) return os_error();
    return {};
}

}  // namespace

std::string os_error_text(int code) {
    return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

fs::path wal_of(const fs::path& database) { return with_suffix(database, "-wal"); }
fs::path shm_of(const fs::path& database) { return with_suffix(database, "-shm"); }
fs::path pre_restore_of(const fs::path& database) { return fs::path(database).replace_extension("db.pre-restore"); }

fs::path temporary_beside(const fs::path& target) {
    return with_suffix(target, std::string(kTemporaryMark) + models::new_id().substr(0, kTemporaryTagLength));
}

void remove_with_engine_files(const fs::path& file) {
    for (auto suffix : kEngineSuffixes) remove_quietly(with_suffix(file, suffix));
}

void remove_stale_temporaries(const fs::path& database) {
    const std::string name = database.filename().string();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(database.parent_path(), error)) {
        const std::string entry_name = entry.path().filename().string();
        if (entry_name.rfind(name, 0) != 0) continue;
        if (temporary_name(entry_name) ||
            std::string_view(entry_name).substr(name.size()).rfind(kOldStagingSuffix, 0) == 0) {
            remove_quietly(entry.path());
        }
    }
}

void remove_interrupted_copies(const fs::path& folder, std::span<const std::string_view> extensions) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string entry_name = entry.path().filename().string();
        const auto temporary = temporary_name(entry_name);
        if (!temporary || entry.is_symlink(error) || !entry.is_regular_file(error)) continue;
        const std::string extension = fs::path(std::string(temporary->target)).extension().string();
        if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) continue;
        if (temporary->engine_suffix.empty() && !holds_nothing_or_a_database(entry.path())) continue;
        remove_quietly(entry.path());
    }
}

bool is_database_file(const fs::path& candidate, const fs::path& database) {
    const auto id = identity(candidate);
    const fs::path name = resolved(candidate);
    for (const auto& file : {database, wal_of(database), shm_of(database), pre_restore_of(database)}) {
        if (id && identity(file) == id) return true;
        if (resolved(file) == name) return true;
    }
    return false;
}

// Copies the bytes only (no mode, owner or times: a read-only source must not
// make the copy read-only), so `target` is always either its old content or
// the whole copy.
Result<void> copy_file_bytes(const FileDescriptor& in, const fs::path& target) {
    if (::lseek(in.get(), 0, SEEK_SET) != 0) return os_error();
    const fs::path temporary = temporary_beside(target);
    FileDescriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!out.is_open()) return os_error();
    Result<void> copied = pump(in, out);
    if (copied && ::fsync(out.get()) != 0) copied = os_error();
    if (copied && out.close() != 0) copied = os_error();
    if (copied) copied = rename_into_place(temporary, target);
    if (!copied) remove_quietly(temporary);
    return copied;
}

Result<void> copy_database(const Connection& from, const fs::path& target) {
    const fs::path temporary = temporary_beside(target);
    if (auto created = create_empty(temporary); !created) return created;
    Result<void> copied = [&]() -> Result<void> {
        auto out = connection::open_file(temporary);
        if (!out) return std::move(out).take_error();
        return copy_pages(from.get(), out->get());
    }();
    if (copied) copied = rename_into_place(temporary, target);
    if (!copied) remove_with_engine_files(temporary);
    return copied;
}

Result<void> replace_content(const Connection& from, const Connection& to) { return copy_pages(from.get(), to.get()); }

}  // namespace app_lib::db::backup_files
