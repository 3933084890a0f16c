/*
 * Copies open files, makes folders and puts both on the disk, turning errno into error text on
 * failure. A copy rewinds its source, moves blocks of up to 64 KiB while leaving zero blocks as
 * holes, fixes the length and then syncs. Errors are read from errno, so os_error() has to follow
 * the failed call before another one can change it.
 */
#include "files/descriptor.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace app_lib::files {

namespace {

// A signal arriving before any data only repeats the read; 0 means the end of the file.
Result<size_t> read_some(int file, char* buffer, size_t size) {
    for (;;) {
        ssize_t got = ::read(file, buffer, size);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) return os_error();
    }
}

// One write may take less than asked: if 4096 of 65536 bytes go out, the loop carries on with the
// remaining 61440.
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

bool all_zero(const char* bytes, size_t size) {
    return std::all_of(bytes, bytes + size, [](char byte) { return byte == 0; });
}

// Blocks of zeros are left as holes of the new file, so a file that is mostly
// empty pages (a sparse one, or one of free pages never written) costs the
// disk no more than what it holds.
Result<void> pump(int from, off_t length, int to) {
    std::array<char, 1 << 16> buffer;
    off_t written = 0;
    while (length > 0) {
        // The bound keeps the copy within `length`: 100000 bytes are asked for as 65536, then
        // 34464.
        auto got = read_some(from, buffer.data(), static_cast<size_t>(std::min<off_t>(length, buffer.size())));
        PASS_ON_FAILURE(got);
        // A source shorter than `length` ends the copy early, as a success.
        if (*got == 0) break;
        if (all_zero(buffer.data(), *got)) {
            // Skipping works because the target is new and empty: the gap reads back as zeros.
            if (::lseek(to, static_cast<off_t>(*got), SEEK_CUR) < 0) return os_error();
        } else {
            PASS_ON_FAILURE(write_all(to, buffer.data(), *got));
        }
        written += static_cast<off_t>(*got);
        length -= static_cast<off_t>(*got);
    }
    // A hole at the end is only there once the file's length says so.
    if (::ftruncate(to, written) != 0) return os_error();
    return {};
}

}  // namespace

// On Linux, code 2 gives "No such file or directory (os error 2)".
std::string os_error_text(int code) {
    return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

Error os_error() { return fail(os_error_text(errno)); }

std::optional<FileIdentity> identity_of(int file) {
    struct stat info {};
    if (::fstat(file, &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

std::optional<FileIdentity> identity_of(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

Result<void> sync_folder(int folder) {
    // fsync refuses a path-only descriptor, so the folder is opened again for reading through it.
    FileDescriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!readable.is_open() || ::fsync(readable.get()) != 0) return os_error();
    return {};
}

Result<void> make_folders(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> missing;
    std::error_code error;
    // The missing folders are noted before any is made, as afterwards new and old ones look alike.
    for (auto place = folder; !place.empty() && !std::filesystem::exists(place, error); place = place.parent_path()) {
        missing.push_back(place);
        // A root is its own parent, so the walk would never end there.
        if (place == place.parent_path()) break;
    }
    std::filesystem::create_directories(folder, error);
    if (error) return fail(os_error_text(error.value()));
    // Goes from the top down: for a/b/c where only a exists, a is synced for b, then a/b for c.
    for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
        FileDescriptor above(::open(made->parent_path().empty() ? "." : made->parent_path().c_str(),
                                    O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!above.is_open()) return os_error();
        PASS_ON_FAILURE(sync_folder(above.get()));
    }
    return {};
}

// Moves the source's file offset, and expects `target` to stand at its start. The sync comes last
// so that it covers the final length too.
Result<void> fill_from(const FileDescriptor& source, off_t length, int target) {
    if (::lseek(source.get(), 0, SEEK_SET) != 0) return os_error();
    PASS_ON_FAILURE(pump(source.get(), length, target));
    if (::fsync(target) != 0) return os_error();
    return {};
}

}  // namespace app_lib::files
