#include "files/temporary.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <array>
#include <cerrno>
#include <optional>
#include <vector>

#include "models/ids.hpp"

namespace app_lib::files {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryTagLength = 8;
constexpr std::array<std::string_view, 4> kEngineSuffixes = {"", "-journal", "-wal", "-shm"};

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

// Removes the temporary `name` in `folder` with the engine's files of it, as
// remove_unclaimed_temporaries says.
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
std::vector<std::string> temporaries_among(const fs::path& folder, const TemporaryFilter& keep) {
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

}  // namespace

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
        fs::path path = target;
        path += name.substr(target_name.size());
        return Temporary(std::move(own_folder), name, target_name, std::move(path), std::move(file));
    }
    return fail(os_error_text(ENOENT));
}

// The new name is on the disk only once the folder is: a power cut right
// after an unsynced rename can bring back the temporary instead.
Result<void> Temporary::rename_into_place() const {
    if (::renameat(folder_.get(), name_.c_str(), folder_.get(), target_name_.c_str()) != 0) return os_error();
    return sync_folder(folder_.get());
}

Result<FileDescriptor> Temporary::engine_file(std::string_view suffix) const {
    const std::string name = name_ + std::string(suffix);
    FileDescriptor file(::openat(folder_.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!file.is_open()) return os_error();
    return file;
}

size_t longest_target_name() {
    const size_t longest_suffix = std::max_element(kEngineSuffixes.begin(), kEngineSuffixes.end(),
                                                   [](auto a, auto b) { return a.size() < b.size(); })
                                      ->size();
    return NAME_MAX - kTemporaryMark.size() - kTemporaryTagLength - longest_suffix;
}

void Temporary::remove() const {
    remove_engine_files_at(folder_.get(), name_);
    ::unlinkat(folder_.get(), name_.c_str(), 0);
}

void remove_unclaimed_temporaries(const fs::path& folder, const TemporaryFilter& keep, bool (*removable)(int file)) {
    FileDescriptor opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!opened.is_open()) return;
    for (const auto& temporary : temporaries_among(folder, keep)) remove_unclaimed(opened.get(), temporary, removable);
}

}  // namespace app_lib::files
