#include "host/services/file_access.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "db/backup_files.hpp"
#include "files/temporary.hpp"

namespace app_lib::host::file_access {

namespace fs = std::filesystem;

namespace {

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

using files::FileIdentity;
using files::identity_of;

// Where the folder that `folder` holds lies now, as the system names it.
Result<std::string> where_held(int folder) {
    const std::string link = "/proc/self/fd/" + std::to_string(folder);
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size() || target.front() != '/') {
        return fail("cannot resolve the folder");
    }
    target.resize(static_cast<size_t>(length));
    return target;
}

// Whether the held folder is `ancestor` or lies below it, by the identities
// of the folders above it, whatever names lead there.
bool lies_in(int folder, const std::optional<FileIdentity>& ancestor) {
    if (!ancestor) return false;
    FileDescriptor current(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    while (current.is_open()) {
        const auto here = identity_of(current.get());
        if (!here) return true;  // unknown ground is not to be written on
        if (here == ancestor) return true;
        FileDescriptor parent(::openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!parent.is_open() || identity_of(parent.get()) == here) return false;
        current = std::move(parent);
    }
    return true;
}

std::string forbidden(std::string_view path) { return "forbidden path: " + std::string(path); }
std::string of_the_database(std::string_view path) {
    return forbidden(path) + " belongs to the program's database";
}

Error not_there(std::string_view what, const std::string& file) {
    errno = ENOENT;
    return os_failure(what, file);
}

// A folder made for a file the page then writes is kept by a power cut only
// once the folder above it is on the disk.
Result<void> synced_folder(int folder, const std::string& shown) {
    PASS_ON_FAILURE_WITH("failed to create directory " + shown + ": ", files::sync_folder(folder));
    return {};
}

}  // namespace

Error os_failure(std::string_view what, const std::string& file) {
    const int code = errno;
    return fail("failed to " + std::string(what) + " " + file + ": " + std::strerror(code) + " (os error " +
                std::to_string(code) + ")");
}

Result<Place> admit(std::string_view path, const acl::Scope& scope, const Limits& limits) {
    auto normalised = acl::normalise_path(path);
    PASS_ON_FAILURE(normalised);
    const fs::path file(*normalised);
    if (!file.has_filename()) return fail(forbidden(path));

    // The deepest folder that is there, opened through whatever links lead to
    // it; below it only names that are not there yet. A name that is there but
    // cannot be opened as a folder (a dangling link, a file) ends the search.
    std::vector<std::string> missing;
    fs::path existing = file.parent_path();
    FileDescriptor folder(-1);
    for (;;) {
        FileDescriptor opened(::open(existing.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (opened.is_open()) {
            folder = std::move(opened);
            break;
        }
        struct stat info {};
        if (errno != ENOENT || ::lstat(existing.c_str(), &info) == 0 || existing == existing.root_path()) {
            return fail(forbidden(path));
        }
        missing.insert(missing.begin(), existing.filename().string());
        existing = existing.parent_path();
    }
    auto real = where_held(folder.get());
    if (!real) return fail(forbidden(path));
    fs::path shown(*real);
    for (const auto& name : missing) shown /= name;
    shown /= file.filename();

    const fs::path data = limits.database.parent_path();
    if (lies_in(folder.get(), identity_of(data)) || in_database_folder(shown.string(), limits.database) ||
        db::backup_files::is_database_file(shown, limits.database)) {
        return fail(of_the_database(path));
    }
    const bool chosen = limits.chosen.count(*normalised) > 0 || limits.chosen.count(shown.string()) > 0;
    if (!chosen && !acl::path_admitted(scope, shown.string(), real_folders(limits.folders))) {
        return fail(forbidden(path));
    }
    return Place{std::move(folder), std::move(missing), file.filename().string(), shown.string(), limits.database};
}

// The file is looked at through a descriptor that only names it (which the
// system never counts as an open of the file for its locks), and opened for
// reading from that descriptor once it has proved to be a regular file that
// is none of the database's: a swap of the name meanwhile changes nothing.
Result<std::string> read_regular_file(const Place& place) {
    if (!place.missing.empty()) return not_there("open", place.shown);
    FileDescriptor named(::openat(place.folder.get(), place.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!named.is_open()) return os_failure("open", place.shown);
    struct stat info {};
    if (::fstat(named.get(), &info) != 0) return os_failure("open", place.shown);
    if (!S_ISREG(info.st_mode)) return fail("not a regular file: " + place.shown);
    const FileIdentity identity{info.st_dev, info.st_ino};
    if (db::backup_files::is_database_identity(identity, place.database)) return fail(of_the_database(place.shown));
    const std::string reopen = "/proc/self/fd/" + std::to_string(named.get());
    FileDescriptor in(::open(reopen.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!in.is_open()) return os_failure("open", place.shown);
    if (identity_of(in.get()) != identity) return fail("not a regular file: " + place.shown);
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return os_failure("read", place.shown);
        if (got == 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

Result<void> replace_file(const Place& place, std::string_view bytes) {
    if (!place.missing.empty()) return not_there("open", place.shown);
    const int folder = place.folder.get();
    struct stat existing {};
    const bool exists = ::fstatat(folder, place.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return fail("not a regular file: " + place.shown);
    if (exists && ::faccessat(folder, place.name.c_str(), W_OK, 0) != 0) return os_failure("open", place.shown);
    auto temporary = files::Temporary::in_folder(folder, place.shown, 0666);
    PASS_ON_FAILURE_WITH("failed to open " + place.shown + ": ", temporary);
    Result<void> written = write_all(temporary->file(), bytes, place.shown);
    if (written && exists && ::fchmod(temporary->file(), existing.st_mode & 07777) != 0) {
        written = os_failure("write", place.shown);
    }
    if (written && ::fsync(temporary->file()) != 0) written = os_failure("write", place.shown);
    if (written) {
        if (auto renamed = temporary->rename_into_place(); !renamed) {
            written = fail("failed to write " + place.shown + ": " + renamed.error());
        }
    }
    if (!written) temporary->remove();
    return written;
}

// Each new folder is opened from the one above it without following a link,
// and checked again: a folder swapped in meanwhile (the database's, say) is met
// there instead of written into.
Result<void> make_folder(const Place& place, bool recursive) {
    if (!recursive && !place.missing.empty()) return not_there("create directory", place.shown);
    if (!recursive) {
        if (::mkdirat(place.folder.get(), place.name.c_str(), 0755) != 0) {
            return os_failure("create directory", place.shown);
        }
        return synced_folder(place.folder.get(), place.shown);
    }
    const auto data = identity_of(place.database.parent_path());
    FileDescriptor current(::fcntl(place.folder.get(), F_DUPFD_CLOEXEC, 0));
    if (!current.is_open()) return os_failure("create directory", place.shown);
    std::vector<std::string> names = place.missing;
    names.push_back(place.name);
    for (const auto& name : names) {
        if (::mkdirat(current.get(), name.c_str(), 0755) == 0) {
            PASS_ON_FAILURE(synced_folder(current.get(), place.shown));
        } else if (errno != EEXIST) {
            return os_failure("create directory", place.shown);
        }
        FileDescriptor made(::openat(current.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!made.is_open()) return os_failure("create directory", place.shown);
        if (lies_in(made.get(), data)) return fail(of_the_database(place.shown));
        current = std::move(made);
    }
    return {};
}

}  // namespace app_lib::host::file_access
