#include "host/services/file_access.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/backup_files.hpp"

namespace app_lib::host::file_access {

namespace fs = std::filesystem;

namespace {

using db::backup_files::FileDescriptor;

Result<std::string> resolved_folder(const fs::path& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return fail(std::strerror(errno));
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// The deepest folder that exists, resolved, then the names below it that do
// not exist yet. A folder that is there but cannot be resolved (a dangling
// link) would send a later mkdir or open somewhere unchecked.
Result<std::string> real_folder(const fs::path& folder) {
    std::vector<fs::path> missing;
    fs::path existing = folder;
    for (;;) {
        if (auto real = resolved_folder(existing)) {
            fs::path place(*real);
            for (auto name = missing.rbegin(); name != missing.rend(); ++name) place /= *name;
            return place.string();
        }
        struct stat info {};
        if (::lstat(existing.c_str(), &info) == 0 || existing == existing.root_path()) {
            return fail("cannot resolve " + existing.string());
        }
        missing.push_back(existing.filename());
        existing = existing.parent_path();
    }
}

Result<std::string> real_location(const std::string& normalised) {
    const fs::path file(normalised);
    if (!file.has_filename()) return real_folder(file);
    auto folder = real_folder(file.parent_path());
    if (!folder) return folder;
    return (fs::path(*folder) / file.filename()).string();
}

// The database's folder is the engine's and the program's alone: a journal or
// log the engine finds there beside the database is played into it at the next
// open, whatever name the engine gives it, and the program keeps its own
// copies and temporaries there.
bool in_database_folder(const std::string& real, const fs::path& database) {
    auto resolved = real_folder(database.parent_path());
    const std::string folder = resolved ? *resolved : database.parent_path().lexically_normal().string();
    return real == folder || real.rfind(folder + "/", 0) == 0;
}

acl::BaseFolders real_folders(const acl::BaseFolders& folders) {
    acl::BaseFolders real;
    for (const auto& [name, folder] : folders) {
        auto resolved = folder.empty() ? Result<std::string>(folder) : real_folder(folder);
        real[name] = resolved ? *resolved : folder;
    }
    return real;
}

Result<void> write_all(int fd, std::string_view bytes, const std::string& file) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return os_failure("write", file);
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return {};
}

}  // namespace

Error os_failure(std::string_view what, const std::string& file) {
    const int code = errno;
    return fail("failed to " + std::string(what) + " " + file + ": " + std::strerror(code) + " (os error " +
                std::to_string(code) + ")");
}

Result<std::string> admit(std::string_view path, const acl::Scope& scope, const Limits& limits) {
    auto normalised = acl::normalise_path(path);
    if (!normalised) return normalised;
    auto real = real_location(*normalised);
    if (!real) return fail("forbidden path: " + std::string(path));
    if (in_database_folder(*real, limits.database) || db::backup_files::is_database_file(*real, limits.database)) {
        return fail("forbidden path: " + std::string(path) + " belongs to the program's database");
    }
    const bool chosen = limits.chosen.count(*normalised) > 0 || limits.chosen.count(*real) > 0;
    if (!chosen && !acl::path_admitted(scope, *real, real_folders(limits.folders))) {
        return fail("forbidden path: " + std::string(path));
    }
    return real;
}

Result<std::string> read_regular_file(const std::string& file) {
    FileDescriptor in(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0 && errno == ELOOP) return fail("not a regular file: " + file);
    if (in.get() < 0) return os_failure("open", file);
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) return os_failure("open", file);
    if (!S_ISREG(info.st_mode)) return fail("not a regular file: " + file);
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return os_failure("read", file);
        if (got == 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

Result<void> replace_file(const std::string& file, std::string_view bytes) {
    struct stat existing {};
    const bool exists = ::lstat(file.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return fail("not a regular file: " + file);
    if (exists && ::access(file.c_str(), W_OK) != 0) return os_failure("open", file);
    const std::string temporary = db::backup_files::temporary_beside(file).string();
    FileDescriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (out.get() < 0) return os_failure("open", file);
    Result<void> written = write_all(out.get(), bytes, file);
    if (written && exists && ::fchmod(out.get(), existing.st_mode & 07777) != 0) written = os_failure("write", file);
    if (written && ::fsync(out.get()) != 0) written = os_failure("write", file);
    if (written && out.close() != 0) written = os_failure("write", file);
    if (written && ::rename(temporary.c_str(), file.c_str()) != 0) written = os_failure("write", file);
    if (!written) ::unlink(temporary.c_str());
    return written;
}

}  // namespace app_lib::host::file_access
