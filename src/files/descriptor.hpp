#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "result.hpp"

// Open files and what the system says about them, for every part of the
// program that works on files below the level of streams.
namespace app_lib::files {

// The platform's form of a system error: its message and "(os error N)".
std::string os_error_text(int code);
// The same for the last failed call (errno).
Error os_error();

// An open file descriptor that closes itself.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool is_open() const { return fd_ >= 0; }
    int get() const { return fd_; }
    // Closing reports a failed write-back on some file systems; it must not be dropped.
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

// A file's device and inode, which name it under any of its names.
using FileIdentity = std::pair<dev_t, ino_t>;
std::optional<FileIdentity> identity_of(int file);
// Following links.
std::optional<FileIdentity> identity_of(const std::filesystem::path& file);

// Copies the first `length` bytes of an open regular file (fewer when it is
// shorter) into the new, empty file `target` (bytes only: no mode, owner or
// times; blocks of zeros as holes), and makes sure they are on the disk.
Result<void> fill_from(const FileDescriptor& source, off_t length, int target);

// Puts the folder's entries on the disk: what a rename, a new file or a new
// folder in it did survives a power cut. `folder` may be a path-only
// descriptor.
Result<void> sync_folder(int folder);
// Makes `folder` with the missing folders above it, each new one's entry put
// on the disk in the folder above it; the system's error text alone.
Result<void> make_folders(const std::filesystem::path& folder);

}  // namespace app_lib::files
