#include "db/live_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <string_view>
#include <utility>

namespace app_lib::db {

namespace fs = std::filesystem;

namespace {

// A log that has grown by this many pages since it was last moved into the
// file is moved in after the commit, as the engine would do by itself.
constexpr int kCheckpointAfterPages = 1000;

// The engine's index of the log, as its file format fixes it: two copies of
// a 48-byte header, whose salts change each time the log starts over, then
// the checkpoint record, whose counts of the pages moved into the file
// (done, and tried) change with every checkpoint of any connection.
constexpr int kIndexRegionSize = 32768;
struct IndexField {
    size_t at;
    size_t size;
};
constexpr IndexField kCheckpointFields[] = {{32, 8}, {96, 4}, {128, 4}};
// The index's lock slot that a checkpoint holds from its first page written
// to its record of them.
constexpr int kCheckpointLock = 1;

fs::path beside(const fs::path& database, const char* suffix) { return database.native() + suffix; }

std::optional<struct stat> stat_of(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return info;
}

files::FileIdentity identity(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// A fingerprint of the file's bytes, read through the engine's own handle of
// it: closing another handle of the file in this process would drop the
// engine's locks on it.
std::optional<size_t> fingerprint(sqlite3_file* file, off_t size) {
    if (!file) return std::nullopt;
    std::string chunk(1 << 16, '\0');
    size_t print = 0;
    for (off_t at = 0; at < size; at += static_cast<off_t>(chunk.size())) {
        const auto wanted = static_cast<int>(std::min<off_t>(static_cast<off_t>(chunk.size()), size - at));
        if (file->pMethods->xRead(file, chunk.data(), wanted, at) != SQLITE_OK) return std::nullopt;
        print = print * 1099511628211ULL ^ std::hash<std::string_view>{}(std::string_view(chunk.data(), wanted));
    }
    return print;
}

int on_commit(void* live) { return static_cast<LiveFile*>(live)->change() ? 1 : 0; }

// A commit that reached the log of a file changed meanwhile is not answered
// as stored.
int on_log_grown(void* live, sqlite3*, const char*, int pages) {
    auto& file = *static_cast<LiveFile*>(live);
    if (file.change()) return SQLITE_IOERR;
    if (pages >= kCheckpointAfterPages) file.checkpoint(SQLITE_CHECKPOINT_PASSIVE);
    return SQLITE_OK;
}

}  // namespace

std::unique_ptr<LiveFile> LiveFile::watch(sqlite3* handle, fs::path path) {
    std::unique_ptr<LiveFile> live(new LiveFile(handle, std::move(path)));
    sqlite3_commit_hook(handle, on_commit, live.get());
    sqlite3_wal_hook(handle, on_log_grown, live.get());
    return live;
}

LiveFile::LiveFile(sqlite3* handle, fs::path path) : handle_(handle), path_(std::move(path)) {
    if (auto info = stat_of(path_)) file_ = identity(*info);
    remember(state_now());
}

std::optional<LiveFile::Change> LiveFile::change() {
    if (!change_) change_ = look();
    return change_;
}

std::optional<LiveFile::Change> LiveFile::look() {
    changed_ = path_;
    const auto info = stat_of(path_);
    if (!info) return Change::removed;
    int moved = 0;
    sqlite3_file_control(handle_, "main", SQLITE_FCNTL_HAS_MOVED, &moved);
    if (identity(*info) != file_ || moved) return Change::replaced;

    changed_ = beside(path_, "-wal");
    const auto log = stat_of(changed_);
    if (log_ && !log) return Change::removed;
    if (log_ && identity(*log) != *log_) return Change::replaced;
    changed_ = path_;

    // The file changes only where some connection moved the log into it; a
    // change that no checkpoint accounts for was written past the engine.
    // A file whose time alone changed (touched, or written with the same
    // bytes) still holds what the log was written for.
    auto now = state_now();
    if (state_ && now && (now->size != state_->size || now->modified_ns != state_->modified_ns)) {
        const bool same_bytes = now->bytes && now->bytes == state_->bytes;
        if (now->checkpoints == state_->checkpoints && !same_bytes) return Change::overwritten;
    }
    remember(std::move(now));
    return std::nullopt;
}

std::optional<LiveFile::State> LiveFile::state_now() const {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods) {
        file = nullptr;
    }
    const auto file_now = [this, file]() -> std::optional<State> {
        const auto info = stat_of(path_);
        if (!info) return std::nullopt;
        State state{info->st_size, info->st_mtim.tv_sec * 1'000'000'000LL + info->st_mtim.tv_nsec, {}, {}};
        const bool known = state_ && state_->size == state.size && state_->modified_ns == state.modified_ns;
        state.bytes = known ? state_->bytes : fingerprint(file, state.size);
        return state;
    };
    if (!file || file->pMethods->iVersion < 2) return file_now();
    volatile void* region = nullptr;
    if (file->pMethods->xShmMap(file, 0, kIndexRegionSize, 0, &region) != SQLITE_OK || !region) return file_now();
    // A checkpoint of another connection writes the file first and records
    // it last, all under the checkpoint lock: the file and its record are
    // read together only under that lock, and while another holds it nothing
    // can be told.
    const int locked = file->pMethods->xShmLock(file, kCheckpointLock, 1, SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE);
    if (locked == SQLITE_BUSY) return std::nullopt;
    auto state = file_now();
    const auto* index = static_cast<const volatile unsigned char*>(region);
    for (const auto& field : kCheckpointFields) {
        for (size_t i = 0; state && i < field.size; ++i) {
            state->checkpoints.push_back(static_cast<char>(index[field.at + i]));
        }
    }
    if (locked == SQLITE_OK) {
        file->pMethods->xShmLock(file, kCheckpointLock, 1, SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE);
    }
    return state;
}

void LiveFile::remember(std::optional<State> now) {
    // While a checkpoint is under way the state before it stays the one
    // compared with.
    if (now) state_ = std::move(now);
    if (auto log = stat_of(beside(path_, "-wal"))) log_ = identity(*log);
    if (auto index = stat_of(beside(path_, "-shm"))) index_ = identity(*index);
}

void LiveFile::checkpoint(int mode) {
    if (change()) return;
    sqlite3_wal_checkpoint_v2(handle_, "main", mode, nullptr, nullptr);
    remember(state_now());
}

bool LiveFile::still_ours(const fs::path& file, const std::optional<files::FileIdentity>& known) {
    const auto info = stat_of(file);
    return known && info && identity(*info) == *known;
}

void LiveFile::set_log_aside() {
    // The log may hold saves that reached no file yet: it is set aside under a
    // name the engine never reads rather than removed, so that nothing a wrong
    // judgement of the file took away is gone for good. The connection goes on
    // reading it through its own handle.
    const fs::path log = beside(path_, "-wal");
    if (!still_ours(log, log_)) return;
    const fs::path aside = beside(path_, ("-wal.set-aside-" + std::to_string(::time(nullptr))).c_str());
    if (::rename(log.c_str(), aside.c_str()) != 0) ::unlink(log.c_str());
    // Until the folder is on the disk, a power cut can bring the log back beside the file.
    const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    files::FileDescriptor opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (opened.is_open()) (void)files::sync_folder(opened.get());
}

void LiveFile::retire(sqlite3* handle) {
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(handle);
    // The index is made anew from the log by any connection, so it goes.
    const fs::path index = beside(path_, "-shm");
    if (still_ours(index, index_)) ::unlink(index.c_str());
}

}  // namespace app_lib::db
